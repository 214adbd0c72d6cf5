/*
 * Holds the diary wizard pages that sit between choosing a file and the details page. Each page
 * builds its controls into the wizard column, and each tap opens the next page with the same
 * context and file. The path runs from the type page, through a selection, court, deadline or
 * general branch, to a DiaryDetailsPage that receives a DiaryDraft. The selection and action pages
 * keep their choices in optionals and redraw their rows from that state after every change. Date
 * and time pickers run as detached coroutines that write back only if the page still exists and a
 * value was picked.
 */
#include "clients/diary_branch_pages.h"

#include "clients/diary_details_page.h"
#include "core/ui/date_picker.h"
#include "core/ui/focus_rules.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/time_picker.h"
#include "core/ui/wrap_label.h"
#include "core/util/clock.h"
#include "core/util/date_text.h"
#include "core/util/time_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bounds shared by every date picker in this file; the initial date is clamped into them, so a
// stored date of 2100-03-01 would open the picker on 2100-01-01.
const QDate kWizardFirstDay(2000, 1, 1);
const QDate kWizardLastDay(2100, 1, 1);

// Picks the card icon for a type choice: the court, deadline and follow-up branches each have a
// fixed icon, and the General branch falls through to choose by category, with "edit" for any
// category other than consultation or document.
const char *typeIcon(diary_wizard::Branch branch, const QString &category)
{
    switch (branch) {
    case diary_wizard::Branch::CourtDate:
        return "gavel";
    case diary_wizard::Branch::Deadline:
        return "clock";
    case diary_wizard::Branch::FollowUp:
        return "phone";
    case diary_wizard::Branch::General:
        break;
    }
    if (category == QLatin1String(diary_category::consultation))
        return "people";
    if (category == QLatin1String(diary_category::document))
        return "document";
    return "edit";
}

// Makes one row of the list the chosen one.
void markChosen(const QList<DiarySelectableRow *> &rows, const std::optional<QString> &chosen)
{
    // Each row is compared by its label text, so an empty choice clears every row, and rows
    // sharing a label would all show as selected.
    for (DiarySelectableRow *row : rows)
        row->setSelected(chosen && row->label() == *chosen);
}

// Tab leaves the editor instead of inserting a tab; the height fits the given number of lines plus
// 18 px, e.g. a 16 px line spacing and 4 lines give 82 px.
QPlainTextEdit *notesEdit(const QString &name, int lines, QWidget *parent)
{
    auto *notes = new QPlainTextEdit(parent);
    notes->setObjectName(name);
    notes->setPlaceholderText(QStringLiteral("Additional information..."));
    notes->setTabChangesFocus(true);
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * lines + 18);
    return notes;
}

} // namespace

DiaryTypePage::DiaryTypePage(DiaryWizardContext context, DiaryFile file, QWidget *parent)
    : DiaryWizardPage(QStringLiteral("DiaryTypePage"), QStringLiteral("What do you want to diarise?"),
                      std::move(context), std::move(file), parent)
{
    column()->addWidget(diaryHeading(QStringLiteral("SELECT TYPE"), this));
    // One card per type choice, named "type_" plus its title so each card can be found by name.
    for (const diary_wizard::TypeChoice &choice : diary_wizard::typeChoices()) {
        auto *card = new DiaryTapCard(typeIcon(choice.branch, choice.category), choice.title, choice.subtitle, this);
        card->setObjectName(QStringLiteral("type_") + choice.title);
        // The choice is captured by value, so every card keeps its own copy after the loop ends.
        connect(card, &QPushButton::clicked, this, [this, choice] { _open(choice); });
        column()->addWidget(card);
    }
    column()->addStretch(1);
}

// Each branch opens its own first page and returns; only the General branch passes the choice's
// category and preset title on.
void DiaryTypePage::_open(const diary_wizard::TypeChoice &choice)
{
    switch (choice.branch) {
    case diary_wizard::Branch::CourtDate:
        open(new CourtDatePage(context(), file()));
        return;
    case diary_wizard::Branch::Deadline:
        open(new DeadlineReceivedPage(context(), file()));
        return;
    case diary_wizard::Branch::FollowUp:
        open(new FollowUpPage(context(), file()));
        return;
    case diary_wizard::Branch::General:
        open(new GeneralDiaryPage(context(), file(), choice.category, choice.presetTitle));
        return;
    }
}

// The selection table is copied into the page, and every entry of every section becomes a row. A
// click stores that entry's text as the choice and re-marks all rows, so exactly the last tapped
// row shows as selected.
DiarySelectionPage::DiarySelectionPage(const QString &className, const diary_wizard::Selection &selection,
                                       DiaryWizardContext context, DiaryFile file, QWidget *parent)
    : DiaryWizardPage(className, selection.pageTitle, std::move(context), std::move(file), parent),
      m_selection(selection)
{
    for (const diary_wizard::Section &section : m_selection.sections) {
        column()->addWidget(diaryHeading(section.heading, this));
        for (const QString &entry : section.entries) {
            auto *row = new DiarySelectableRow(entry, this);
            connect(row, &QPushButton::clicked, this, [this, entry] {
                m_chosen = entry;
                markChosen(m_rows, m_chosen);
            });
            m_rows.append(row);
            column()->addWidget(row);
        }
    }
    column()->addStretch(1);
    connect(setContinue(QStringLiteral("Continue")), &QPushButton::clicked, this, &DiarySelectionPage::_continue);
}

void DiarySelectionPage::_continue()
{
    // With nothing chosen, the table's own message shows for 4 seconds and nothing opens.
    if (!m_chosen) {
        ui::showMessage(this, m_selection.nothingChosen, 4000);
        // The keyboard goes to the choices, the first of them brought into view.
        if (!m_rows.isEmpty())
            ui::revealAndFocus(m_rows.first());
        return;
    }
    // A court date choice still needs its court details, so it goes to CourtDetailsPage with the
    // chosen kind; every other category is complete enough to go straight to the details page as a
    // draft.
    if (m_selection.category == QLatin1String(diary_category::courtDate))
        open(new CourtDetailsPage(context(), file(), *m_chosen));
    else
        open(new DiaryDetailsPage(context(), file(), DiaryDraft::chosen(m_selection.category, *m_chosen)));
}

// These three pages differ only in class name and the table they pass to the selection page.
CourtDatePage::CourtDatePage(DiaryWizardContext context, DiaryFile file, QWidget *parent)
    : DiarySelectionPage(QStringLiteral("CourtDatePage"), diary_wizard::courtDateKinds(), std::move(context),
                         std::move(file), parent)
{
}

FollowUpPage::FollowUpPage(DiaryWizardContext context, DiaryFile file, QWidget *parent)
    : DiarySelectionPage(QStringLiteral("FollowUpPage"), diary_wizard::followUps(), std::move(context), std::move(file),
                         parent)
{
}

NoDocumentPage::NoDocumentPage(DiaryWizardContext context, DiaryFile file, QWidget *parent)
    : DiarySelectionPage(QStringLiteral("NoDocumentPage"), diary_wizard::noDocumentItems(), std::move(context),
                         std::move(file), parent)
{
}

// The court date starts as tomorrow by the app clock, and the time starts empty.
CourtDetailsPage::CourtDetailsPage(DiaryWizardContext context, DiaryFile file, QString kind, QWidget *parent)
    : DiaryWizardPage(QStringLiteral("CourtDetailsPage"), QStringLiteral("Court Details"), std::move(context),
                      std::move(file), parent),
      m_kind(std::move(kind)), m_date(app_clock::now().date().addDays(1))
{
    m_court = ui::FieldBox::withLineEdit(QStringLiteral("court"), QStringLiteral("Court"), QString(), this);
    m_court->edit()->setPlaceholderText(QStringLiteral("e.g. Gauteng Division, Pretoria"));
    column()->addWidget(m_court);
    m_dateField = new DiaryTapField(QStringLiteral("Court date"), QString(), "calendar", this);
    m_dateField->button()->setObjectName(QStringLiteral("courtDate"));
    m_dateField->setValue(date_text::longDayMonth(m_date));
    // The picker coroutine is launched and not awaited, so the constructor and click handler
    // return at once.
    connect(m_dateField, &DiaryTapField::tapped, this, [this] { ui::launch(_pickDate()); });
    column()->addWidget(m_dateField);
    m_timeField = new DiaryTapField(QStringLiteral("Time"), QStringLiteral("Optional"), "arrow-drop-down", this);
    m_timeField->button()->setObjectName(QStringLiteral("courtTime"));
    connect(m_timeField, &DiaryTapField::tapped, this, [this] { ui::launch(_pickTime()); });
    column()->addWidget(m_timeField);
    m_courtroom = ui::FieldBox::withLineEdit(QStringLiteral("courtroom"), QStringLiteral("Courtroom"), QString(), this);
    m_courtroom->edit()->setPlaceholderText(QStringLiteral("Optional"));
    column()->addWidget(m_courtroom);
    m_judge =
        ui::FieldBox::withLineEdit(QStringLiteral("judge"), QStringLiteral("Judge / Magistrate"), QString(), this);
    m_judge->edit()->setPlaceholderText(QStringLiteral("Optional"));
    column()->addWidget(m_judge);
    m_notes = notesEdit(QStringLiteral("courtNotes"), 4, this);
    column()->addWidget(new ui::FieldBox(QStringLiteral("Notes"), m_notes, this));
    column()->addStretch(1);
    // The draft is built when Continue is clicked, so it carries the fields as they are at that
    // moment.
    connect(setContinue(QStringLiteral("Continue")), &QPushButton::clicked, this,
            [this] { open(new DiaryDetailsPage(this->context(), this->file(), draft())); });
    // The court name edit is registered as the page's start control.
    ui::setStartControl(this, m_court->edit());
}

DiaryDraft CourtDetailsPage::draft() const
{
    // An unpicked time stays empty in the draft rather than becoming a default hour.
    std::optional<QString> time;
    if (m_time)
        time = time_text::clockText(*m_time);
    // The court, courtroom, judge and notes are passed as typed, including empty optional fields.
    return DiaryDraft::courtDate(m_kind, m_date, time,
                                 {m_court->text(), m_courtroom->text(), m_judge->text(), m_notes->toPlainText()});
}

QCoro::Task<void> CourtDetailsPage::_pickDate()
{
    // The picker is awaited, during which the page can be destroyed; the QPointer is checked after
    // the await so members are only touched on a live page, and an empty result leaves the date
    // unchanged.
    QPointer<CourtDetailsPage> self(this);
    auto picking =
        ui::pickDate(this, std::clamp(m_date, kWizardFirstDay, kWizardLastDay), kWizardFirstDay, kWizardLastDay);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    m_date = *picked;
    m_dateField->setValue(date_text::longDayMonth(m_date));
}

QCoro::Task<void> CourtDetailsPage::_pickTime()
{
    QPointer<CourtDetailsPage> self(this);
    // The current time, possibly empty, is handed to the picker as its starting value.
    auto picking = ui::pickTime(this, m_time);
    const std::optional<QTime> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    // Once picked, the time is stored and shown as clock text; there is no way here to clear it
    // again.
    m_time = *picked;
    m_timeField->setValue(time_text::clockText(*m_time));
}

DeadlineReceivedPage::DeadlineReceivedPage(DiaryWizardContext context, DiaryFile file, QWidget *parent)
    : DiaryWizardPage(QStringLiteral("DeadlineReceivedPage"), QStringLiteral("Deadline"), std::move(context),
                      std::move(file), parent)
{
    // Yes leads to the list of received documents and No to the no-document selection page.
    column()->addWidget(diaryHeading(QStringLiteral("DID YOU RECEIVE ANY DOCUMENTS FROM THE OPPONENT?"), this));
    auto *yes = new DiaryTapCard("check-circle", QStringLiteral("Yes"),
                                 QStringLiteral("I received a document from the opponent"), this);
    yes->setObjectName(QStringLiteral("receivedYes"));
    connect(yes, &QPushButton::clicked, this,
            [this] { open(new DocumentReceivedPage(this->context(), this->file())); });
    column()->addWidget(yes);
    auto *no = new DiaryTapCard("cancel", QStringLiteral("No"), QStringLiteral("No document has been received"), this);
    no->setObjectName(QStringLiteral("receivedNo"));
    connect(no, &QPushButton::clicked, this, [this] { open(new NoDocumentPage(this->context(), this->file())); });
    column()->addWidget(no);
    column()->addStretch(1);
}

DocumentReceivedPage::DocumentReceivedPage(DiaryWizardContext context, DiaryFile file, QWidget *parent)
    : DiaryWizardPage(QStringLiteral("DocumentReceivedPage"), QStringLiteral("Document Received"), std::move(context),
                      std::move(file), parent)
{
    // Each received document becomes a card named "document_" plus its text; a tap carries that
    // text to the action page.
    for (const diary_wizard::Section &section : diary_wizard::receivedDocuments()) {
        column()->addWidget(diaryHeading(section.heading, this));
        for (const QString &document : section.entries) {
            auto *row = new DiaryTapCard("document", document, QString(), this);
            row->setObjectName(QStringLiteral("document_") + document);
            connect(row, &QPushButton::clicked, this, [this, document] { _select(document); });
            column()->addWidget(row);
        }
    }
    column()->addStretch(1);
}

void DocumentReceivedPage::_select(const QString &document)
{
    open(new DocumentActionPage(context(), file(), document));
}

// Lays the card out as a two-column grid: a heading row with the warning icon, four label/value
// rows, a divider, the deadline heading, the large deadline date and a closing note.
DiaryDeadlineCard::DiaryDeadlineCard(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("deadlineCard"));
    setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    auto *heading = new QLabel(QStringLiteral("CALCULATED DIES"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *sign = new QLabel(this);
    sign->setPixmap(ui::iconPixmap("warning", 18, this, ui::IconTone::Danger));
    auto *top = new QHBoxLayout;
    top->addWidget(sign);
    top->addWidget(heading, 1);
    grid->addLayout(top, 0, 0, 1, 2);
    int row = 1;
    // Adds a label and value pair at the current row and advances it; row is captured by
    // reference, so the calls below fill rows 1 to 4 in order and the divider then lands on row 5.
    auto line = [&](const QString &label) {
        auto *name = new QLabel(label, this);
        ui::setRole(name, "muted");
        auto *value = new ui::WrapLabel(this);
        grid->addWidget(name, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
        return value;
    };
    m_document = line(QStringLiteral("Document"));
    m_court = line(QStringLiteral("Court"));
    m_received = line(QStringLiteral("Received"));
    m_days = line(QStringLiteral("Dies"));
    grid->addWidget(ui::divider(this), row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("DEADLINE DATE"), this), row++, 0, 1, 2);
    m_deadline = new QLabel(this);
    m_deadline->setObjectName(QStringLiteral("deadlineDate"));
    QFont large = bold;
    // The deadline date uses the bold heading font at one and a half times its point size.
    large.setPointSizeF(large.pointSizeF() * 1.5);
    m_deadline->setFont(large);
    grid->addWidget(m_deadline, row++, 0, 1, 2);
    auto *note = new ui::WrapLabel(QStringLiteral("The diary date will be saved as the calculated dies date."), this);
    ui::setRole(note, "subtle");
    grid->addWidget(note, row, 0, 1, 2);
    // Only the value column stretches, so labels keep their width and values take the spare space.
    grid->setColumnStretch(1, 1);
}

void DiaryDeadlineCard::setValues(const QString &document, const QString &court, QDate received, int days, QDate dies)
{
    m_document->setText(document);
    m_court->setText(court);
    m_received->setText(date_text::longDayMonth(received));
    // The day count is shown with a suffix, e.g. 14 becomes "14 days".
    m_days->setText(QString::number(days) + QStringLiteral(" days"));
    m_deadline->setText(date_text::longDayMonth(dies));
}

// Returns the formatted date as displayed, not a QDate.
QString DiaryDeadlineCard::deadlineText() const
{
    return m_deadline->text();
}

DocumentActionPage::DocumentActionPage(DiaryWizardContext context, DiaryFile file, QString document, QWidget *parent)
    : DiaryWizardPage(QStringLiteral("DocumentActionPage"), QStringLiteral("Deadline"), std::move(context),
                      std::move(file), parent),
      m_document(std::move(document))
{
    // The document is shown first, then court rows, the receipt date, the dies card and action
    // rows, in that order down the column.
    column()->addWidget(new DiaryInfoCard(QStringLiteral("DOCUMENT RECEIVED"), m_document, this));
    column()->addWidget(diaryHeading(QStringLiteral("COURT"), this));
    for (const QString &court : diary_wizard::courts()) {
        auto *row = new DiarySelectableRow(court, this);
        connect(row, &QPushButton::clicked, this, [this, court] { chooseCourt(court); });
        m_courtRows.append(row);
        column()->addWidget(row);
    }
    column()->addWidget(diaryHeading(QStringLiteral("DATE OF RECEIPT OF DOCUMENT"), this));
    m_receiptField =
        new DiaryTapField(QStringLiteral("Date received"), QStringLiteral("Select date of receipt"), "calendar", this);
    m_receiptField->button()->setObjectName(QStringLiteral("dateReceived"));
    connect(m_receiptField, &DiaryTapField::tapped, this, [this] { ui::launch(_pickReceiptDate()); });
    column()->addWidget(m_receiptField);
    m_card = new DiaryDeadlineCard(this);
    column()->addWidget(m_card);
    column()->addWidget(diaryHeading(QStringLiteral("WHAT NEEDS TO BE DONE?"), this));
    for (const QString &action : diary_wizard::documentActions()) {
        auto *row = new DiarySelectableRow(action, this);
        connect(row, &QPushButton::clicked, this, [this, action] { chooseAction(action); });
        m_actionRows.append(row);
        column()->addWidget(row);
    }
    column()->addStretch(1);
    connect(setContinue(QStringLiteral("Continue")), &QPushButton::clicked, this, &DocumentActionPage::_continue);
    // The initial refresh sets row marks, the empty receipt field, the card's visibility and the
    // Continue button's enabled state before the page is shown.
    _refresh();
}

// The number of dies days depends on the document and the court, and can be absent.
std::optional<int> DocumentActionPage::_diesDays() const
{
    return diary_wizard::diesDays(m_document, m_court);
}

// The deadline date is computed from the receipt date and the dies days.
std::optional<QDate> DocumentActionPage::_calculatedDies() const
{
    return diary_wizard::calculatedDies(m_receipt, _diesDays());
}

// Each setter stores its value and redraws the whole page from state.
void DocumentActionPage::chooseCourt(const QString &court)
{
    m_court = court;
    _refresh();
}

void DocumentActionPage::chooseAction(const QString &action)
{
    m_action = action;
    _refresh();
}

void DocumentActionPage::setReceiptDate(QDate date)
{
    m_receipt = date;
    _refresh();
}

QCoro::Task<void> DocumentActionPage::_pickReceiptDate()
{
    QPointer<DocumentActionPage> self(this);
    // The picker opens on the stored receipt date, or today if none has been picked yet.
    const QDate initial = m_receipt.value_or(app_clock::today());
    auto picking =
        ui::pickDate(this, std::clamp(initial, kWizardFirstDay, kWizardLastDay), kWizardFirstDay, kWizardLastDay);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    setReceiptDate(*picked);
}

// Recomputes every visible part of the page from the three optional choices, so the order of user
// taps does not matter.
void DocumentActionPage::_refresh()
{
    markChosen(m_courtRows, m_court);
    markChosen(m_actionRows, m_action);
    // With no receipt date, the field gets an empty value.
    m_receiptField->setValue(m_receipt ? std::optional<QString>(date_text::longDayMonth(*m_receipt)) : std::nullopt);
    const std::optional<int> days = _diesDays();
    const std::optional<QDate> dies = _calculatedDies();
    // The card text is only written when days, dies, court and receipt are all known.
    if (days && dies && m_court && m_receipt)
        m_card->setValues(m_document, *m_court, *m_receipt, *days, *dies);
    // The card is shown whenever both the day count and the deadline date could be worked out.
    m_card->setVisible(days && dies);
    // Continue is enabled only when the court, the receipt date and the action are all chosen.
    continueButton()->setEnabled(m_court && m_receipt && m_action);
}

void DocumentActionPage::_continue()
{
    // The same three-part check guards the click itself, so nothing opens while any choice is
    // missing.
    if (!m_court || !m_receipt || !m_action)
        return;
    open(new DiaryDetailsPage(context(), file(), DiaryDraft::deadline(*m_action, m_document, *m_receipt, *m_court)));
}
