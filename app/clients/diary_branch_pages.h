#pragma once

// The diary wizard between the file and the details: the type page and the pages of each kind of
// item. Every page carries the wizard's context and the chosen file, and ends by opening the
// details page with what its branch gathered (a DiaryDraft).
//
//   DiaryTypePage      -> CourtDatePage -> CourtDetailsPage -> DiaryDetailsPage
//                      -> DeadlineReceivedPage -> DocumentReceivedPage -> DocumentActionPage -> details
//                                              -> NoDocumentPage -> details
//                      -> FollowUpPage -> details
//                      -> GeneralDiaryPage (the details page itself, for a consultation, a document, other)
//
// CourtDatePage, FollowUpPage and NoDocumentPage are one selection page configured by their table
// (diary_wizard::Selection): rows to choose one of, and "Continue", which says what is missing
// while nothing is chosen.

#include "clients/diary_wizard_parts.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QTime>
#include <optional>

class DiaryInfoCard;
namespace ui {
class FieldBox;
}
class QPlainTextEdit;

class DiaryTypePage : public DiaryWizardPage {
    Q_OBJECT
public:
    DiaryTypePage(DiaryWizardContext context, DiaryFile file, QWidget *parent = nullptr);

private:
    void _open(const diary_wizard::TypeChoice &choice);
};

class DiarySelectionPage : public DiaryWizardPage {
    Q_OBJECT
public:
    DiarySelectionPage(const QString &className, const diary_wizard::Selection &selection, DiaryWizardContext context,
                       DiaryFile file, QWidget *parent = nullptr);

    const std::optional<QString> &chosen() const { return m_chosen; }
    QList<DiarySelectableRow *> rows() const { return m_rows; }

private:
    void _continue();

    diary_wizard::Selection m_selection;
    std::optional<QString> m_chosen;
    QList<DiarySelectableRow *> m_rows;
};

class CourtDatePage : public DiarySelectionPage {
    Q_OBJECT
public:
    CourtDatePage(DiaryWizardContext context, DiaryFile file, QWidget *parent = nullptr);
};

class FollowUpPage : public DiarySelectionPage {
    Q_OBJECT
public:
    FollowUpPage(DiaryWizardContext context, DiaryFile file, QWidget *parent = nullptr);
};

class NoDocumentPage : public DiarySelectionPage {
    Q_OBJECT
public:
    NoDocumentPage(DiaryWizardContext context, DiaryFile file, QWidget *parent = nullptr);
};

// The court, day, time, courtroom, judge and notes of a court date of the given kind.
class CourtDetailsPage : public DiaryWizardPage {
    Q_OBJECT
public:
    CourtDetailsPage(DiaryWizardContext context, DiaryFile file, QString kind, QWidget *parent = nullptr);

    QDate courtDate() const { return m_date; }
    std::optional<QTime> time() const { return m_time; }
    DiaryTapField *dateField() const { return m_dateField; }
    DiaryTapField *timeField() const { return m_timeField; }
    // What "Continue" hands on.
    DiaryDraft draft() const;

private:
    QCoro::Task<void> _pickDate();
    QCoro::Task<void> _pickTime();

    QString m_kind;
    QDate m_date;
    std::optional<QTime> m_time;
    ui::FieldBox *m_court;
    ui::FieldBox *m_courtroom;
    ui::FieldBox *m_judge;
    QPlainTextEdit *m_notes;
    DiaryTapField *m_dateField;
    DiaryTapField *m_timeField;
};

// "Did you receive any documents from the opponent?": Yes or No.
class DeadlineReceivedPage : public DiaryWizardPage {
    Q_OBJECT
public:
    DeadlineReceivedPage(DiaryWizardContext context, DiaryFile file, QWidget *parent = nullptr);
};

// The documents an opponent may send, in four sections; a tap opens the action page with it.
class DocumentReceivedPage : public DiaryWizardPage {
    Q_OBJECT
public:
    DocumentReceivedPage(DiaryWizardContext context, DiaryFile file, QWidget *parent = nullptr);

private:
    void _select(const QString &document);
};

// The dies worked out for a received document: the document, court, day received and days,
// and the deadline date in red.
class DiaryDeadlineCard : public QFrame {
    Q_OBJECT
public:
    explicit DiaryDeadlineCard(QWidget *parent = nullptr);
    void setValues(const QString &document, const QString &court, QDate received, int days, QDate dies);
    QString deadlineText() const;

private:
    QLabel *m_document;
    QLabel *m_court;
    QLabel *m_received;
    QLabel *m_days;
    QLabel *m_deadline;
};

// What to do about the received document: the court, the day of receipt (with the dies card
// once both are known) and the action; "Continue" once all three are chosen.
class DocumentActionPage : public DiaryWizardPage {
    Q_OBJECT
public:
    DocumentActionPage(DiaryWizardContext context, DiaryFile file, QString document, QWidget *parent = nullptr);

    std::optional<int> _diesDays() const;
    std::optional<QDate> _calculatedDies() const;
    void chooseCourt(const QString &court);
    void chooseAction(const QString &action);
    void setReceiptDate(QDate date);
    DiaryDeadlineCard *deadlineCard() const { return m_card; }
    DiaryTapField *receiptField() const { return m_receiptField; }

private:
    QCoro::Task<void> _pickReceiptDate();
    void _refresh();
    void _continue();

    QString m_document;
    std::optional<QString> m_court;
    std::optional<QString> m_action;
    std::optional<QDate> m_receipt;
    QList<DiarySelectableRow *> m_courtRows;
    QList<DiarySelectableRow *> m_actionRows;
    DiaryTapField *m_receiptField;
    DiaryDeadlineCard *m_card;
};
