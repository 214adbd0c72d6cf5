/*
 * Builds the last wizard step for a diary item, plus the confirmation page that follows it.
 * DiaryDetailsPage shows read-only cards from the draft and editable fields for the description,
 * the date (unless fixed), the reminder, the priority and notes, keeping the choices in a
 * DiaryDetailsForm. Saving copies the text fields into the form, checks them, and runs an
 * asynchronous save under a BusyAction. On success the item goes to the context's onSaved, the
 * navigator pops back to its first page, and DiarySavedPage is pushed; that page pops itself on
 * Done. GeneralDiaryPage only supplies a draft made from a chosen category and title.
 */
#include "clients/diary_details_page.h"

#include "clients/services/diary_api.h"
#include "core/ui/busy_action.h"
#include "core/ui/busy_button.h"
#include "core/ui/date_picker.h"
#include "core/ui/focus_rules.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "core/util/clock.h"
#include "core/util/date_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The range the date picker allows; _pickDate clamps the current date into it.
const QDate kDetailsFirstDay(2000, 1, 1);
const QDate kDetailsLastDay(2100, 1, 1);

// The red-framed box of a dies date: a calendar sign, "CALCULATED DIES" and the day in red.
QFrame *diesBox(QDate dies, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("calculatedDies"));
    // A styled background lets the style sheet draw the frame, picked out by the object name.
    box->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 10, 14, 10);
    auto *sign = new QLabel(box);
    sign->setPixmap(ui::iconPixmap("calendar", 22, box, ui::IconTone::Danger));
    row->addWidget(sign);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new QLabel(QStringLiteral("CALCULATED DIES"), box));
    auto *day = new QLabel(date_text::longDayMonth(dies), box);
    QFont bold = day->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    day->setFont(bold);
    column->addWidget(day);
    row->addLayout(column, 1);
    return box;
}

} // namespace

DiaryDetailsPage::DiaryDetailsPage(DiaryWizardContext context, DiaryFile file, DiaryDraft draft, QWidget *parent)
    : DiaryWizardPage(QStringLiteral("DiaryDetailsPage"), QStringLiteral("Diary Details"), std::move(context), file,
                      parent),
      m_form(std::move(file), std::move(draft), app_clock::now())
{
    const DiaryDraft &d = m_form.draft();
    // Records each card's label in m_labels, in the order the cards are added.
    auto card = [this](const QString &label, const QString &value) {
        m_labels.append(label);
        column()->addWidget(new DiaryInfoCard(label, value, this));
    };
    card(QStringLiteral("CATEGORY"), d.category);
    if (d.document)
        card(QStringLiteral("DOCUMENT RECEIVED"), *d.document);
    // The court, receipt date and dies box appear only for a calculated deadline, and each only
    // when the draft has it.
    if (m_form.isCalculatedDeadline()) {
        if (d.court)
            card(QStringLiteral("COURT"), *d.court);
        if (d.receiptDate)
            card(QStringLiteral("DATE OF RECEIPT"), date_text::longDayMonth(*d.receiptDate));
        if (d.diesDate)
            column()->addWidget(diesBox(*d.diesDate, this));
    }

    m_descriptionBox =
        ui::FieldBox::withLineEdit(QStringLiteral("diaryItem"), QStringLiteral("Diary item"), QString(), this);
    m_description = m_descriptionBox->edit();
    m_description->setPlaceholderText(QStringLiteral("Description"));
    m_description->setText(m_form.description);
    column()->addWidget(m_descriptionBox);

    // A fixed date gets a read-only card, and m_dateField is never created. _pickDate can only run
    // from that field's tap.
    if (m_form.dateFixed()) {
        card(QStringLiteral("DIARY DATE"), date_text::longDayMonth(m_form.date()));
    } else {
        m_dateField = new DiaryTapField(QStringLiteral("Date"), QString(), "calendar", this);
        m_dateField->button()->setObjectName(QStringLiteral("diaryDate"));
        m_dateField->setValue(date_text::longDayMonth(m_form.date()));
        connect(m_dateField, &DiaryTapField::tapped, this, [this] { ui::launch(_pickDate()); });
        column()->addWidget(m_dateField);
    }
    if (d.time)
        card(QStringLiteral("TIME"), *d.time);

    m_reminder = new ui::DropDown(QStringLiteral("reminder"), this);
    m_reminder->setAccessibleName(QStringLiteral("Reminder"));
    m_reminder->setValues(DiaryDetailsForm::reminders());
    m_reminder->setValue(m_form.reminder);
    // Drop-down choices go into the form at once, whereas the description and notes are read only
    // when Save is clicked.
    connect(m_reminder, &ui::DropDown::valueChosen, this, [this](const QString &value) { m_form.reminder = value; });
    m_priority = new ui::DropDown(QStringLiteral("priority"), this);
    m_priority->setAccessibleName(QStringLiteral("Priority"));
    m_priority->setValues(DiaryDetailsForm::priorities());
    m_priority->setValue(m_form.priority);
    connect(m_priority, &ui::DropDown::valueChosen, this, [this](const QString &value) { m_form.priority = value; });
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_reminder, 1);
    choices->addWidget(m_priority, 1);
    column()->addLayout(choices);

    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("diaryNotes"));
    m_notes->setPlaceholderText(QStringLiteral("Additional information..."));
    // Makes Tab move to the next control instead of typing a tab into the notes.
    m_notes->setTabChangesFocus(true);
    // Sized to five lines of text plus 18 pixels for the frame.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 5 + 18);
    m_notes->setPlainText(d.notes.value_or(QString()));
    column()->addWidget(new ui::FieldBox(QStringLiteral("Notes"), m_notes, this));

    // The note explains why Save is disabled; it appears only for a calculated deadline.
    if (m_form.isCalculatedDeadline() && !m_form.canSave()) {
        auto *note = new ui::WrapLabel(
            QStringLiteral("Select the date of receipt and court before the diary can be saved."), this);
        note->setObjectName(QStringLiteral("cannotSaveNote"));
        ui::setRole(note, "subtle");
        auto *row = new QHBoxLayout;
        auto *sign = new QLabel(this);
        sign->setPixmap(ui::iconPixmap("info", 18, this, ui::IconTone::Muted));
        row->addWidget(sign, 0, Qt::AlignTop);
        row->addWidget(note, 1);
        column()->addLayout(row);
    }
    column()->addStretch(1);

    QPushButton *save = setContinue(QStringLiteral("Save Diary"));
    save->setObjectName(QStringLiteral("saveDiary"));
    // A button that cannot save stays disabled and is never handed to the BusyAction.
    save->setEnabled(m_form.canSave());
    m_saving = new ui::BusyAction(this);
    if (m_form.canSave())
        m_saving->addControl(save);
    connect(save, &QPushButton::clicked, this, &DiaryDetailsPage::_saveClicked);
    ui::setStartControl(this, m_description);
}

bool DiaryDetailsPage::isSaving() const
{
    return m_saving->isBusy();
}

void DiaryDetailsPage::_saveClicked()
{
    // canSave is checked again here, and a click while a save is running is ignored.
    if (!m_form.canSave() || m_saving->isBusy())
        return;
    m_form.description = m_description->text();
    m_form.notes = m_notes->toPlainText();
    // On a problem, the message shows for 4 seconds and focus moves back to the description, which
    // is scrolled into view.
    if (const std::optional<QString> problem = m_form.problem()) {
        ui::showMessage(this, *problem, 4000);
        ui::revealAndFocus(m_description, m_descriptionBox);
        return;
    }
    m_saving->start([this] { return _save(); });
}

QCoro::Task<void> DiaryDetailsPage::_save()
{
    // The page can be destroyed while the save is awaited, so the guard is checked before the page
    // is touched again.
    QPointer<DiaryDetailsPage> self(this);
    DiaryEntry item = m_form.item();
    auto saving = DiaryApi::saveDiary(DiaryApi::SaveArgs::of(item, userId()));
    const ui::Outcome<qint64> outcome = co_await ui::attempt(std::move(saving));
    if (!self)
        co_return;
    if (!outcome) {
        ui::showMessage(this, QStringLiteral("Could not save diary: ") + outcome.failureText(), 4000,
                        ui::MessageTone::Failure);
        co_return;
    }
    // The item taken from the form before the call gets the id returned by the save.
    item.id = *outcome.value;
    const DiaryWizardContext ctx = context();
    // onSaved is optional.
    if (ctx.onSaved)
        ctx.onSaved(item);
    // The wizard's pages go; the shell with the list stays under the confirmation.
    if (Navigator *nav = Navigator::of(this)) {
        nav->popToFirst();
        nav->push(new DiarySavedPage(ctx.userId, ctx.lawFirm, item));
    }
}

QCoro::Task<void> DiaryDetailsPage::_pickDate()
{
    QPointer<DiaryDetailsPage> self(this);
    // Dates outside the range are brought to its nearest end; for example, a date in 1999 opens
    // the picker at 1 January 2000.
    auto picking = ui::pickDate(this, std::clamp(m_form.date(), kDetailsFirstDay, kDetailsLastDay), kDetailsFirstDay,
                                kDetailsLastDay);
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled picker gives no date and leaves the form unchanged.
    if (!self || !picked)
        co_return;
    m_form.setDate(*picked);
    // Shows the form's date after setDate, not the raw picked value.
    m_dateField->setValue(date_text::longDayMonth(m_form.date()));
}

GeneralDiaryPage::GeneralDiaryPage(DiaryWizardContext context, DiaryFile file, const QString &category,
                                   const QString &title, QWidget *parent)
    : DiaryDetailsPage(std::move(context), std::move(file), DiaryDraft::chosen(category, title), parent)
{
}

DiarySavedPage::DiarySavedPage(QString userId, QString lawFirm, DiaryEntry entry, QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("DiarySavedPage"), std::move(userId), std::move(lawFirm)),
      m_entry(std::move(entry))
{
    setObjectName(QStringLiteral("DiarySavedPage"));
    setWindowTitle(QStringLiteral("Diary Added"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    auto *check = new QLabel(this);
    check->setPixmap(ui::iconPixmap("check-circle", 72, this, ui::IconTone::Success));
    column->addWidget(check, 0, Qt::AlignHCenter);
    auto *heading = new QLabel(QStringLiteral("Diary Added"), this);
    ui::setRole(heading, "title");
    column->addWidget(heading, 0, Qt::AlignHCenter);
    // A null role leaves the label's default style.
    auto centred = [&](const QString &text, const char *role) {
        auto *label = new ui::WrapLabel(text, this);
        label->setAlignment(Qt::AlignHCenter);
        if (role)
            ui::setRole(label, role);
        column->addWidget(label);
        return label;
    };
    QLabel *title = centred(m_entry.title, nullptr);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    centred(m_entry.fileName, "muted");
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("savedSummary"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(14, 10, 14, 10);
    auto *day = new QLabel(date_text::longDayMonth(m_entry.date.date()), card);
    day->setObjectName(QStringLiteral("savedDate"));
    day->setAlignment(Qt::AlignHCenter);
    day->setFont(bold);
    cardColumn->addWidget(day);
    auto *reminder = new ui::WrapLabel(QStringLiteral("Reminder: ") + m_entry.reminder, card);
    reminder->setObjectName(QStringLiteral("savedReminder"));
    reminder->setAlignment(Qt::AlignHCenter);
    cardColumn->addWidget(reminder);
    column->addWidget(card);
    auto *done = ui::primaryButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    connect(done, &QPushButton::clicked, this, [this] {
        // Pops only while this page is on top, so Done never removes a different page.
        if (Navigator *nav = Navigator::of(this); nav && nav->isCurrent(this))
            nav->pop();
    });
    column->addWidget(done);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    // The 1 : 4 : 1 stretches give the content column two thirds of the width, centred.
    centre->addLayout(column, 4);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);
    ui::setStartControl(this, done);
}
