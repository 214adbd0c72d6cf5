/*
 * Shows the new-client or edit-client form and relays it to a ClientFormState, which holds the
 * field texts, errors, switches and saving flag. The constructor builds one line edit per entry of
 * the state's field table, grouped into titled sections. It adds either the account type panel
 * (new client) or the status switches (edit). Every edit is written into the state, and the
 * state's changed signal drives _refresh, which redraws errors, busy buttons and the account-type
 * texts. _save awaits the state's save and turns its outcome into a message, a focus move or
 * leaving the page.
 */
#include "clients/client_form_screen.h"

#include "clients/services/client_form.h"
#include "core/ui/app_bar.h"
#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/focus_rules.h"
#include "core/ui/form_fields.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Only Phone, Email and Decimal narrow the on-screen keyboard; Text falls through to no hint.
Qt::InputMethodHints keyboardHints(client_form::Keyboard keyboard)
{
    switch (keyboard) {
    case client_form::Keyboard::Phone:
        return Qt::ImhDialableCharactersOnly;
    case client_form::Keyboard::Email:
        return Qt::ImhEmailCharactersOnly;
    case client_form::Keyboard::Decimal:
        return Qt::ImhFormattedNumbersOnly;
    case client_form::Keyboard::Text:
        break;
    }
    return Qt::ImhNone;
}

// A wrapping label with the given style role, "muted" unless another role is passed.
QLabel *formNote(const QString &text, QWidget *parent, const char *role = "muted")
{
    auto *label = new ui::WrapLabel(text, parent);
    ui::setRole(label, role);
    return label;
}

} // namespace

ClientFormScreen::ClientFormScreen(const QString &className, QString userId, QString lawFirm, bool edit,
                                   const Client &client, QWidget *parent)
    : QWidget(parent), UserPage(className, std::move(userId), std::move(lawFirm)),
      m_state(new ClientFormState(edit ? ClientFormState::Kind::Edit : ClientFormState::Kind::New, this->userId(),
                                  client, this)),
      m_edit(edit)
{
    setObjectName(edit ? QStringLiteral("editClientScreen") : QStringLiteral("newClientScreen"));
    // Leaving (Escape, the back arrow) asks first while the form differs from what it opened with.
    auto *content = new QWidget;
    // The guard wraps content and is the only widget in the outer layout, so the whole page is
    // built inside content.
    auto *guard = new PreviousPageGuard(
        content, {}, [this] { return m_state->hasChanges(); }, this);
    guard->setUnfinishedText(
        edit ? QStringLiteral("Changes to the client will be discarded. Return to the previous page?")
             : QStringLiteral("The new client has not been saved and will be discarded. Return to the previous page?"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(guard);
    auto *root = new QVBoxLayout(content);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *bar = new ui::AppBar(edit ? QStringLiteral("Edit Client") : QStringLiteral("New Client"), content);
    root->addWidget(bar);
    const ui::ScrollColumn body = ui::scrollColumn(QStringLiteral("clientFormPage"), 900, 16);
    m_column = body.layout;
    root->addWidget(body.scroll, 1);

    // In edit mode this runs twice (app bar and page end); for a new client it runs once. Every
    // copy goes into m_saveButtons so _refresh can mark each one busy.
    const auto saveButton = [this](QWidget *parent) {
        auto *button =
            new ui::BusyButton(m_edit ? QStringLiteral("Save Changes") : QStringLiteral("Save Client"), parent);
        button->button()->setIcon(ui::icon("save", ui::IconTone::OnPrimary));
        button->setBusyText(QStringLiteral("Saving..."));
        button->setObjectName(m_edit ? QStringLiteral("saveChanges") : QStringLiteral("saveClient"));
        connect(button->button(), &QPushButton::clicked, this, [this] { ui::launch(_save()); });
        m_saveButtons << button;
        return button;
    };
    if (edit) {
        bar->addAction(saveButton(bar));
        // Edit mode shows the status switches and a new client shows the account type panel. So
        // m_zAccount, m_category and their panels exist only for a new client, and m_debtors only
        // when editing.
        m_column->addWidget(section(QStringLiteral("Client Status"), {_statusSwitches()}));
    } else {
        m_column->addWidget(section(QStringLiteral("File Information"), {_accountTypeField()}));
    }

    // The fields, section by section in the table's order.
    QString current;
    QList<QWidget *> fields;
    const QList<client_form::Field> &table = m_state->fields();
    // Index i ties each box to the same position in the state's texts and errors. m_boxes keeps
    // the table's order, which _refresh relies on when it reads errors().value(i).
    for (int i = 0; i < table.size(); ++i) {
        const client_form::Field &f = table[i];
        // A section is flushed when the next field names another section. A section name that
        // returns later in the table starts a second panel with the same title.
        if (f.section != current && !fields.isEmpty()) {
            m_column->addWidget(section(current, fields));
            fields.clear();
        }
        current = f.section;
        ui::FieldBox *box = ui::FieldBox::withLineEdit(f.objectName, f.label);
        QLineEdit *line = box->edit();
        line->setText(m_state->texts()[i]);
        line->setInputMethodHints(keyboardHints(f.keyboard));
        // textEdited fires only for the user's typing, not for setText, so rewriting the filtered
        // text below does not re-enter this handler.
        connect(line, &QLineEdit::textEdited, this, [this, i, line, f](const QString &text) {
            QString kept = text;
            if (f.amountFilter) {
                kept = client_form::filteredAmount(text);
                if (kept != text) {
                    // The cursor is computed from the unfiltered text and its old position, then
                    // restored after setText, which would otherwise move it to the end.
                    const int cursor = client_form::filteredCursor(text, line->cursorPosition());
                    line->setText(kept);
                    line->setCursorPosition(cursor);
                }
            }
            m_state->setText(i, kept);
        });
        connect(line, &QLineEdit::returnPressed, this, [this] { ui::launch(_save()); });
        m_boxes << box;
        fields << box;
    }
    // The last section is flushed after the loop; an empty table adds no section.
    if (!fields.isEmpty())
        m_column->addWidget(section(current, fields));

    if (!edit) {
        // A new client's Active box starts checked and only reports its toggles to the state.
        m_active = new QCheckBox(ui::buttonText(QStringLiteral("Active")), this);
        m_active->setObjectName(QStringLiteral("active"));
        m_active->setChecked(true);
        connect(m_active, &QCheckBox::toggled, m_state, &ClientFormState::setActive);
        m_column->addWidget(m_active);
    }
    m_column->addWidget(saveButton(this));
    m_column->addStretch(1);

    connect(m_state, &ClientFormState::changed, this, &ClientFormScreen::_refresh);
    // _refresh runs once here, so the first view already shows the state's errors, the mode texts
    // and which panel is visible.
    if (!m_boxes.isEmpty())
        ui::setStartControl(this, m_boxes.first()->edit());
    _refresh();
}

// Matches on the label text: the first box with that label wins, and nullptr when none has it.
ui::FieldBox *ClientFormScreen::fieldBox(const QString &label) const
{
    for (ui::FieldBox *box : m_boxes)
        if (box->label() == label)
            return box;
    return nullptr;
}

// The given fields are reparented into a ResponsiveFields grid under a title label, inside a box
// owned by the screen.
QWidget *ClientFormScreen::section(const QString &title, const QList<QWidget *> &fields)
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    auto *heading = new QLabel(title, box);
    ui::setRole(heading, "title");
    layout->addWidget(heading);
    auto *grid = new ui::ResponsiveFields(box);
    for (QWidget *field : fields)
        grid->addField(field);
    layout->addWidget(grid);
    return box;
}

QWidget *ClientFormScreen::_accountTypeField()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("accountType"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Account Type"), panel);
    ui::setRole(title, "strong");
    // m_kindLine, m_switchSubtitle and m_example start empty; _refresh fills them for the current
    // Z choice.
    m_kindLine = formNote(QString(), panel);
    m_zAccount = new QCheckBox(ui::buttonText(QStringLiteral("Z Account")), panel);
    m_zAccount->setObjectName(QStringLiteral("zAccount"));
    m_switchSubtitle = formNote(QString(), panel);
    m_example = formNote(QString(), panel, "detail");
    m_example->setObjectName(QStringLiteral("accountExample"));
    for (QWidget *w :
         {static_cast<QWidget *>(title), static_cast<QWidget *>(m_kindLine), static_cast<QWidget *>(m_zAccount),
          static_cast<QWidget *>(m_switchSubtitle), static_cast<QWidget *>(m_example)})
        layout->addWidget(w);

    m_categoryPanel = new QWidget(panel);
    auto *categoryLayout = new QVBoxLayout(m_categoryPanel);
    categoryLayout->setContentsMargins(0, 0, 0, 0);
    m_category = new ui::DropDown(QStringLiteral("fileCategory"), m_categoryPanel);
    QList<ui::DropDown::Choice> choices;
    for (const client_form::Category &c : client_form::fileCategories())
        choices << ui::DropDown::Choice{c.value, c.label};
    m_category->setChoices(choices);
    // Starts with no category chosen; afterwards _refresh keeps the drop-down in step with the
    // state.
    m_category->setValue(QString());
    categoryLayout->addWidget(new ui::FieldBox(QStringLiteral("File Category"), m_category, m_categoryPanel));
    categoryLayout->addWidget(formNote(
        QStringLiteral("The file number will be generated automatically when the client is saved."), m_categoryPanel));
    layout->addWidget(m_categoryPanel);

    m_zPanel = new QWidget(panel);
    auto *zLayout = new QVBoxLayout(m_zPanel);
    zLayout->setContentsMargins(0, 0, 0, 0);
    zLayout->addWidget(formNote(QStringLiteral("Z accounts do not use a file category."), m_zPanel));
    zLayout->addWidget(formNote(
        QStringLiteral("The Z account number will be generated automatically when the client is saved."), m_zPanel));
    layout->addWidget(m_zPanel);

    // The switch and the drop-down write only to the state; panels and texts change in _refresh
    // once the state reports the change.
    connect(m_zAccount, &QCheckBox::toggled, m_state, &ClientFormState::setZAccount);
    connect(m_category, &ui::DropDown::valueChosen, m_state,
            [this](const QString &value) { m_state->setFileCategory(value); });
    return panel;
}

// Returns the switch and hands back, through subtitle, a value label named name + "Value". Both
// are parented to the screen until the caller lays them out.
QCheckBox *ClientFormScreen::_statusSwitch(const QString &name, const QString &title, bool value, QLabel **subtitle)
{
    auto *box = new QCheckBox(ui::buttonText(title), this);
    box->setObjectName(name);
    box->setChecked(value);
    *subtitle = new QLabel(this);
    (*subtitle)->setObjectName(name + QStringLiteral("Value"));
    return box;
}

QWidget *ClientFormScreen::_statusSwitches()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // m_active is the same member the new-client form uses, so _refresh's enable step covers it in
    // both modes.
    m_active = _statusSwitch(QStringLiteral("active"), QStringLiteral("Active"), m_state->active(), &m_activeText);
    m_debtors = _statusSwitch(QStringLiteral("debtors"), QStringLiteral("Debtors"), m_state->debtors(), &m_debtorsText);
    for (auto [box, text] : {std::pair{m_active, m_activeText}, std::pair{m_debtors, m_debtorsText}}) {
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(text);
        layout->addLayout(row);
    }
    connect(m_active, &QCheckBox::toggled, m_state, &ClientFormState::setActive);
    connect(m_debtors, &QCheckBox::toggled, m_state, &ClientFormState::setDebtors);
    return panel;
}

void ClientFormScreen::_refresh()
{
    // While saving, edit mode disables the fields. In new mode the fields stay editable and only
    // the switches, drop-down and buttons are locked.
    const bool saving = m_state->isSaving();
    for (ui::BusyButton *button : m_saveButtons)
        button->setBusy(saving);
    for (int i = 0; i < m_boxes.size(); ++i) {
        // value(i) gives a default for any index the error list lacks, instead of reading out of
        // range.
        m_boxes[i]->setError(m_state->errors().value(i));
        if (m_edit)
            m_boxes[i]->setEnabled(!saving);
    }
    if (m_active)
        m_active->setEnabled(!saving);
    if (m_edit) {
        // The Yes/No texts and their colour role follow the state, not the checkboxes.
        for (auto [on, text] :
             {std::pair{m_state->active(), m_activeText}, std::pair{m_state->debtors(), m_debtorsText}}) {
            text->setText(on ? QStringLiteral("Yes") : QStringLiteral("No"));
            ui::setRole(text, on ? "success" : "dangerLabel");
        }
        m_debtors->setEnabled(!saving);
        // Edit mode has no account-type widgets, so it returns before touching them.
        return;
    }
    const bool z = m_state->zAccount();
    m_zAccount->setEnabled(!saving);
    m_category->setEnabled(!saving);
    m_kindLine->setText(z ? QStringLiteral("Z account selected") : QStringLiteral("A–Y account selected"));
    m_switchSubtitle->setText(z ? QStringLiteral("Account will start with Z")
                                : QStringLiteral("Default account will start with P"));
    m_example->setText(z ? QStringLiteral("Example: ZBI001") : QStringLiteral("Example: PBI001L"));
    m_categoryPanel->setVisible(!z);
    m_zPanel->setVisible(z);
    // Compares first, so a value that came from the drop-down itself is not written back to it.
    if (m_category->value() != m_state->fileCategory().value_or(QString()))
        m_category->setValue(m_state->fileCategory().value_or(QString()));
}

QCoro::Task<void> ClientFormScreen::_save()
{
    // The screen can be closed while the save is pending. The QPointer shows whether this was
    // deleted, so nothing below touches a destroyed widget.
    QPointer self(this);
    const ClientFormState::Result result = co_await m_state->save();
    if (!self)
        co_return;
    switch (result.outcome) {
    case ClientFormState::Outcome::Ignored:
        break;
    case ClientFormState::Outcome::Invalid:
        // Brings the first box with an error into view.
        ui::revealFirstError(m_boxes);
        break;
    case ClientFormState::Outcome::Refused:
        // A refusal uses the failure tone when editing but a neutral tone for a new client.
        ui::showMessage(this, result.message, 4000, m_edit ? ui::MessageTone::Failure : ui::MessageTone::Neutral);
        // A missing file category: the drop-down, shown above the message, takes the focus.
        if (m_categoryPanel && m_categoryPanel->isVisibleTo(this) &&
            m_state->fileCategory().value_or(QString()).trimmed().isEmpty())
            ui::revealAndFocus(m_category, m_category->parentWidget());
        break;
    case ClientFormState::Outcome::Failed:
        ui::showMessage(this, result.message, 4000, ui::MessageTone::Failure);
        break;
    case ClientFormState::Outcome::Saved: {
        QWidget *anchor = this;
        // Pops only when this screen is the top page, passing true as the result. The message then
        // goes to the page beneath.
        if (Navigator *nav = Navigator::of(this); nav && nav->top() == this) {
            nav->pop(QVariant(true));
            anchor = nav->top();
        }
        ui::showMessage(anchor, result.message, 4000, m_edit ? ui::MessageTone::Success : ui::MessageTone::Neutral);
        break;
    }
    }
}
