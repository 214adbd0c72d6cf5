#pragma once

// The diary wizard's data and rules: the client file an item belongs to, the kinds of item and
// their lists of choices, the dies rules of a received document, and what each branch hands to
// the details page (DiaryDraft).
//
//   const DiaryFile file = DiaryFile::fromClient(client);            // "Smit ** Jones", "P0012L", "Litigation"
//   const auto days = diary_wizard::diesDays(u"Notice of Motion", u"High Court"); // 15
//   const DiaryDraft draft = DiaryDraft::deadline(action, document, received, court); // dies date worked out
//
// Pages are built from these tables: one selection page serves the court date kinds, the
// follow-ups and the items of "no document received" (diary_wizard::Selection).

#include "core/clients/client.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The client file a diary item belongs to, made from one client of a search.
struct DiaryFile {
    QString displayName;   // "par1 ** par2" exactly as sent (" ** " without parties)
    QString accountNumber; // acno as sent
    QString clientType;    // from the account number's last letter

    static DiaryFile fromClient(const Client &client);
    // The account number trimmed and upper-cased ending in "L": "Litigation", "E": "Estate",
    // "D": "Debt Collection"; anything else, and no account number: "Client".
    static QString clientTypeOf(const QString &accountNumber);

    bool operator==(const DiaryFile &) const = default;
};

namespace diary_wizard {

// The kinds of item the type page offers and the page each opens.
enum class Branch { CourtDate, Deadline, FollowUp, General };
struct TypeChoice {
    QString title;
    QString subtitle;
    Branch branch;
    QString category;    // Branch::General: the details page's category
    QString presetTitle; // Branch::General: its preset title
};
// Court Date, Deadline, Follow-up, Consultation, Document, Other, in this order.
const QList<TypeChoice> &typeChoices();

// A heading and its entries (the sections of a selection page, the received documents).
struct Section {
    QString heading;
    QStringList entries;
};

// A page that offers entries under one or more headings, one of which is chosen, and opens the
// next page with the chosen entry as the item's title.
struct Selection {
    QString pageTitle;
    QList<Section> sections;
    QString nothingChosen; // the message when "Continue" is pressed with nothing chosen
    QString category;      // of the item the chosen entry leads to
};
// "Court Date": fourteen kinds of court date (the court details page comes next).
const Selection &courtDateKinds();
// "Follow-up": ten things to follow up.
const Selection &followUps();
// "No Document Received": four sections of follow-ups, procedural actions, client steps, other.
const Selection &noDocumentItems();

// The documents an opponent may send, in four sections.
const QList<Section> &receivedDocuments();
// "High Court", "Magistrates Court".
const QStringList &courts();
// What needs to be done about a received document: ten actions.
const QStringList &documentActions();

inline constexpr char noticeOfBar[] = "Notice of Bar";
inline constexpr char noticeOfMotion[] = "Notice of Motion";
inline constexpr char highCourt[] = "High Court";
inline constexpr char magistratesCourt[] = "Magistrates Court";

// The days allowed to answer a received document in a court: "Notice of Bar" 5 in either court;
// "Notice of Motion" 15 in the High Court, 10 in a Magistrates Court; none for any other
// document or while no court is chosen.
std::optional<int> diesDays(QStringView document, const std::optional<QString> &court);
// The day of receipt plus the dies days, as calendar days: weekends and holidays count, the day
// of receipt does not (received 1 March with 5 days: 6 March). None without either.
std::optional<QDate> calculatedDies(const std::optional<QDate> &receipt, const std::optional<int> &days);

// What is typed on the court details page.
struct CourtDetails {
    QString court;
    QString courtroom;
    QString judge;
    QString notes;
};

} // namespace diary_wizard

// What a branch of the wizard hands to the details page besides the user, firm, file and
// saved-item callback.
struct DiaryDraft {
    QString category;
    QString presetTitle;
    std::optional<QString> document; // the document received
    std::optional<QDate> date;
    std::optional<QString> time; // as the interface writes a time of day ("9:00 AM")
    std::optional<QString> notes;
    std::optional<QDate> receiptDate;
    std::optional<QString> court;
    std::optional<QDate> diesDate;

    // A court date: the kind as title, the day and time, and the notes as typed followed by a line
    // for each of court, courtroom and judge that is not blank ("Court: ...", "Courtroom: ...",
    // "Judge / Magistrate: ..."), which the item has no fields of its own for.
    static DiaryDraft courtDate(const QString &kind, QDate date, const std::optional<QString> &time,
                                const diary_wizard::CourtDetails &details);
    // A received document: the action as title, the court and day of receipt, the dies date when a
    // rule applies.
    static DiaryDraft deadline(const QString &action, const QString &document, QDate receiptDate, const QString &court);
    // An entry chosen on a selection page, or a kind of the type page: category and title alone.
    static DiaryDraft chosen(const QString &category, const QString &title);

    bool operator==(const DiaryDraft &) const = default;
};
