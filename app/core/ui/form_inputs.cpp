/*
 * Builds the entry-form inputs and the pieces around them. AmountField reads its text only when
 * asked, through Money::parseExact. CalendarDateField shows a read-only edit whose clicks and keys
 * start a date-picker coroutine that may outlive the field. DropDown keeps its chosen value apart
 * from the combo's index, so a value can outlast a refill of choices. FieldBox stacks a label, any
 * input and a hidden error line; revealFirstError and FormDialog's checks build on it.
 * scrollColumn and onClearButton tie layout and clear-button behaviour to event filters and Qt's
 * own clear action.
 */
#include "core/ui/form_inputs.h"

#include "core/ui/date_picker.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"
#include "core/util/date_text.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

AmountField::AmountField(const QString &name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(name);
    setPlaceholderText(QStringLiteral("0.00"));
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setMinimumHeight(36);
}

std::optional<Money> AmountField::amount() const
{
    // No validator sits on the edit, so any text can be typed; an unreadable text only shows up
    // here as an empty optional.
    return Money::parseExact(text());
}

CalendarDateField::CalendarDateField(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(name + QStringLiteral("Text"));
    // Read-only, so the date changes only through setDate or the picker, never by typing.
    m_edit->setReadOnly(true);
    m_edit->setMinimumHeight(36);
    m_edit->installEventFilter(this);
    m_edit->setCursor(Qt::PointingHandCursor);
    m_button = new QToolButton(this);
    m_button->setObjectName(name + QStringLiteral("Button"));
    m_button->setIcon(ui::icon("calendar"));
    m_button->setToolTip(QStringLiteral("Select date"));
    m_button->setAccessibleName(QStringLiteral("Select date"));
    ui::setRole(m_button, "icon");
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    // Focusing the field, or its label's buddy, lands on the edit that handles the opening keys.
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &CalendarDateField::pick);
}

void CalendarDateField::setDate(QDate date)
{
    m_date = date;
    // text() is built from m_date and m_form, so m_date must be stored before the edit is
    // refreshed.
    m_edit->setText(text());
}

QString CalendarDateField::text() const
{
    if (!m_date.isValid())
        return QString();
    return m_form == TextForm::Iso ? date_text::iso(m_date) : date_text::dayMonthYear(m_date);
}

void CalendarDateField::setTextForm(TextForm form)
{
    m_form = form;
    // Writes the current date again so the shown text follows the new form at once.
    setDate(m_date);
}

void CalendarDateField::setRange(QDate first, QDate last)
{
    // Only stored: the current date is not checked against it; it bounds the picker the next time
    // it opens.
    m_first = first;
    m_last = last;
}

void CalendarDateField::pick()
{
    // m_picking stops a second picker from opening while the first is still awaited.
    if (!isEnabled() || m_picking)
        return;
    m_picking = true;
    // The coroutine holds a QPointer, not the raw field, so a field destroyed while the picker is
    // open is noticed after the await.
    ui::launch([](QPointer<CalendarDateField> self) -> QCoro::Task<void> {
        auto picking = ui::pickDate(self, self->m_date, self->m_first, self->m_last);
        const std::optional<QDate> chosen = co_await std::move(picking);
        if (!self)
            co_return;
        // Cleared before the early returns, so a cancelled pick or a disabled field still lets the
        // next click open the picker.
        self->m_picking = false;
        if (!chosen || !self->isEnabled())
            co_return;
        self->setDate(*chosen);
        // Emitted after setDate, so slots reading date() see the chosen day.
        emit self->dateChosen(*chosen);
    }(QPointer<CalendarDateField>(this)));
}

bool CalendarDateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::MouseButtonRelease) {
            pick();
            // Returning true keeps the read-only edit from handling the release itself.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Only these keys open the picker; any other key, Tab included, reaches the edit as
            // usual.
            const bool open = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                              key->key() == Qt::Key_Enter ||
                              (key->key() == Qt::Key_Down && key->modifiers().testFlag(Qt::AltModifier));
            if (open) {
                pick();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

DropDown::DropDown(const QString &name, QWidget *parent) : QComboBox(parent)
{
    setObjectName(name);
    setMinimumHeight(36);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // m_setting guards against index changes that the class makes itself; index -1 means no
        // item, which has no value to report.
        if (m_setting || index < 0)
            return;
        m_value = itemData(index).toString();
        emit valueChosen(m_value);
    });
}

void DropDown::setChoices(const QList<Choice> &choices)
{
    // clear() drops the index to -1 but leaves m_value, so setValue(m_value) restores the kept
    // value after the refill.
    m_setting = true;
    clear();
    for (const auto &[value, label] : choices)
        addItem(label, value);
    m_setting = false;
    setValue(m_value);
}

void DropDown::setValues(const QStringList &values)
{
    QList<Choice> choices;
    for (const QString &v : values)
        choices.append({v, v});
    setChoices(choices);
}

void DropDown::setValue(const QString &value)
{
    m_value = value;
    m_setting = true;
    // For a value not among the choices, "B3" say, findData returns -1: no item is shown, while
    // m_value stays "B3" for value().
    setCurrentIndex(findData(value));
    m_setting = false;
}

FieldBox::FieldBox(const QString &label, QWidget *input, QWidget *parent, const QString &icon)
    : QWidget(parent), m_input(input)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_label = new QLabel(label, this);
    ui::setRole(m_label, "fieldLabel");
    // The label's mnemonic then focuses the input.
    m_label->setBuddy(input);
    if (icon.isEmpty()) {
        layout->addWidget(m_label);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *symbol = new QLabel(this);
        symbol->setPixmap(ui::iconPixmap(icon, 14, symbol));
        row->addWidget(symbol);
        row->addWidget(m_label, 1);
        layout->addLayout(row);
    }
    input->setParent(this);
    // A name the caller gave the input is kept; otherwise the label's text names it.
    if (input->accessibleName().isEmpty())
        input->setAccessibleName(label);
    layout->addWidget(input);
    m_error = new ui::WrapLabel(this);
    // The error's name follows the input's: an input "amount" gets "amountError".
    m_error->setObjectName(input->objectName() + QStringLiteral("Error"));
    ui::setRole(m_error, "fieldError");
    m_error->hide();
    layout->addWidget(m_error);
}

bool revealFirstError(const QList<FieldBox *> &fields)
{
    for (FieldBox *box : fields) {
        // Goes by the list's order, not the order on screen.
        if (box && !box->error().isEmpty()) {
            revealAndFocus(box->input(), box);
            return true;
        }
    }
    return false;
}

FieldBox *FieldBox::withLineEdit(const QString &name, const QString &label, const QString &icon, QWidget *parent)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMinimumHeight(40);
    return new FieldBox(label, edit, parent, icon);
}

QLineEdit *FieldBox::edit() const
{
    return qobject_cast<QLineEdit *>(m_input);
}

QString FieldBox::label() const
{
    return m_label->text();
}

void FieldBox::setLabel(const QString &label)
{
    // The accessible name follows the label only while it is still the old label's text, so a
    // caller's own name survives.
    if (m_input->accessibleName() == m_label->text())
        m_input->setAccessibleName(label);
    m_label->setText(label);
}

QString FieldBox::text() const
{
    const QLineEdit *e = edit();
    return e ? e->text() : QString();
}

void FieldBox::setText(const QString &text)
{
    if (QLineEdit *e = edit())
        e->setText(text);
}

void FieldBox::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

QString FieldBox::error() const
{
    // Reads visibility rather than the text, so a hidden error counts as none.
    return m_error->isHidden() ? QString() : m_error->text();
}

FormDialog::FormDialog(QWidget *parent, const QString &title)
    : FramedDialog(parent, QStringLiteral("formDialog"), title)
{
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    addToBody(m_body, 1);
}

QPushButton *FormDialog::addButton(const QString &label, Side side, Check check)
{
    QPushButton *b = placeButton(label, side);
    // No button becomes the dialog's default by taking the focus, as an auto-default QPushButton
    // would.
    b->setAutoDefault(false);
    if (check) {
        connect(b, &QPushButton::clicked, this, [this, check] {
            const std::optional<QString> message = check();
            // Any message is a refusal: it shows for 4000 ms and the dialog stays open; an empty
            // optional accepts.
            if (message)
                ui::showMessage(this, *message, 4000, ui::MessageTone::Failure);
            else
                accept();
        });
    }
    return b;
}

FormDialog *FormDialog::current()
{
    return latestShowing<FormDialog>();
}

namespace {
// Keeps the column centred: the side margins take whatever width the column may not.
class CentringMargins : public QObject {
public:
    CentringMargins(QWidget *page, QHBoxLayout *layout, int maxWidth, int margin)
        : QObject(page), m_layout(layout), m_maxWidth(maxWidth), m_margin(margin)
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const int width = static_cast<QWidget *>(watched)->width();
            // Worked numbers: a width of 800 with maxWidth 550 gives (800 - 550) / 2 = 125 on each
            // side; a width of 500 gives -25, and max raises it to the margin.
            const int side = std::max(m_margin, (width - m_maxWidth) / 2);
            m_layout->setContentsMargins(side, m_margin, side, m_margin);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QHBoxLayout *m_layout;
    int m_maxWidth;
    int m_margin;
};
} // namespace

ScrollColumn scrollColumn(const QString &pageName, int maxWidth, int margin)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No Tab stop of its own, as no scroll area is (core/ui/app_rules.h): Tab goes to the form's
    // fields, and the column scrolls to the one that takes the focus.
    auto *page = new QWidget;
    page->setObjectName(pageName);
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(margin, margin, margin, margin);
    auto *column = new QWidget(page);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(column, 1);
    // Parented to the page, so the filter goes when the page does.
    new CentringMargins(page, outer, maxWidth, margin);
    scroll->setWidget(page);
    return {scroll, layout};
}

void onClearButton(QLineEdit *edit, QObject *context, std::function<void()> cleared)
{
    // The clear button is Qt's own trailing action, which empties the field when triggered.
    edit->setClearButtonEnabled(true);
    // Finds the clear action by Qt's internal object name; when it is not found, Q_ASSERT stops
    // debug builds, and release builds connect nothing.
    auto *action = edit->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    Q_ASSERT(action);
    if (action)
        QObject::connect(action, &QAction::triggered, context, [cleared = std::move(cleared)] { cleared(); });
}

} // namespace ui
