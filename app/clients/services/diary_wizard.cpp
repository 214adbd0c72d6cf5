/*
 * Supplies the diary wizard's fixed data and the drafts its branches hand to the details form.
 * DiaryFile names a client file and takes its type from the last letter of the account number. The
 * choice, selection, document, court and action lists are function statics, built once and
 * returned by reference. diesDays and calculatedDies work out a deadline's dies date from the
 * document, the court and the receipt date. The DiaryDraft factories fill a draft for each branch,
 * and deadline() stores the computed date.
 */
#include "clients/services/diary_wizard.h"

#include "clients/services/diary_entry.h"
#include "core/util/text.h"

DiaryFile DiaryFile::fromClient(const Client &client)
{
    // The display name joins par1 and par2 with " ** ", and the type follows from acno alone.
    return {client.par1 + QStringLiteral(" ** ") + client.par2, client.acno, clientTypeOf(client.acno)};
}

QString DiaryFile::clientTypeOf(const QString &accountNumber)
{
    // The number is trimmed and upper-cased first, so "1234l " still reads as Litigation. Only the
    // last character counts, and any other ending, or an empty number, gives Client.
    const QString number = accountNumber.trimmed().toUpper();
    if (number.endsWith(u'L'))
        return QStringLiteral("Litigation");
    if (number.endsWith(u'E'))
        return QStringLiteral("Estate");
    if (number.endsWith(u'D'))
        return QStringLiteral("Debt Collection");
    return QStringLiteral("Client");
}

namespace diary_wizard {

const QList<TypeChoice> &typeChoices()
{
    // General entries use their title as the category and carry a preset title. The first three
    // choices leave both empty, and "Other" gets an empty preset, so its description starts blank.
    const auto general = [](const char *title, const char *subtitle, const char *presetTitle) {
        return TypeChoice{QString::fromLatin1(title), QString::fromLatin1(subtitle), Branch::General,
                          QString::fromLatin1(title), QString::fromLatin1(presetTitle)};
    };
    static const QList<TypeChoice> choices{
        {QStringLiteral("Court Date"),
         QStringLiteral("Hearing, trial, judgment or appearance"),
         Branch::CourtDate,
         {},
         {}},
        {QStringLiteral("Deadline"), QStringLiteral("Procedural deadline or filing date"), Branch::Deadline, {}, {}},
        {QStringLiteral("Follow-up"),
         QStringLiteral("Follow up with a person or institution"),
         Branch::FollowUp,
         {},
         {}},
        general(diary_category::consultation, "Client, opponent or other consultation", "Consultation"),
        general(diary_category::document, "Document that needs to be prepared or filed", "Document"),
        general(diary_category::other, "Create a custom diary item", ""),
    };
    return choices;
}

const Selection &courtDateKinds()
{
    static const Selection selection{
        QStringLiteral("Court Date"),
        {{QStringLiteral("WHAT TYPE OF COURT DATE?"),
          text::words({"Hearing", "Motion Court", "Trial", "Pre-trial conference", "Case management conference",
                       "Opposed application", "Unopposed application", "Judgment", "Sentencing", "Taxation",
                       "Application for leave to appeal", "Appeal", "Special motion", "Other"})}},
        QStringLiteral("Please select the court date type."),
        QString::fromLatin1(diary_category::courtDate)};
    return selection;
}

const Selection &followUps()
{
    static const Selection selection{
        QStringLiteral("Follow-up"),
        {{QStringLiteral("WHAT DO YOU NEED TO FOLLOW UP?"),
          text::words({"Follow up with client", "Follow up with opponent", "Follow up with correspondent",
                       "Follow up with Sheriff", "Follow up with Master", "Follow up with Registrar",
                       "Follow up with court", "Follow up on service", "Follow up on filing", "Other"})}},
        QStringLiteral("Please select a follow-up item."),
        QString::fromLatin1(diary_category::followUp)};
    return selection;
}

const Selection &noDocumentItems()
{
    // Items chosen here are filed under the Deadline category, with the four sections shown in
    // this order.
    static const Selection selection{
        QStringLiteral("No Document Received"),
        {{QStringLiteral("FOLLOW-UP"),
          text::words({"Follow up with opponent", "Follow up with correspondent", "Follow up with client",
                       "Follow up with Sheriff", "Follow up with Registrar", "Follow up with Master",
                       "Follow up with court", "Follow up on service", "Follow up on filing"})},
         {QStringLiteral("PROCEDURAL ACTION"),
          text::words({"Check whether documents were filed", "Check court file", "Check service", "Request documents",
                       "Request proof of service", "Request opposing papers", "Consider Notice of Bar",
                       "Consider Default Judgment", "Consider further application", "Consider Rule 30 application",
                       "Consider Rule 30A application"})},
         {QStringLiteral("CLIENT"), text::words({"Request instructions", "Request documents from client",
                                                 "Request payment", "Request disbursement", "Arrange consultation"})},
         {QStringLiteral("OTHER"), text::words({"Custom diary item"})}},
        QStringLiteral("Please select an item."),
        QString::fromLatin1(diary_category::deadline)};
    return selection;
}

const QList<Section> &receivedDocuments()
{
    // noticeOfBar and noticeOfMotion are the named texts diesDays compares against, so this list
    // and the rule share one spelling.
    static const QList<Section> sections{
        {QStringLiteral("NOTICES"),
         text::words({noticeOfBar, "Notice of Intention to Defend", "Notice of Intention to Oppose", noticeOfMotion,
                      "Notice of Set Down", "Notice of Enrolment", "Notice to Abide", "Notice of Withdrawal",
                      "Notice of Appeal", "Notice of Application for Leave to Appeal", "Notice of Opposition"})},
        {QStringLiteral("AFFIDAVITS"),
         text::words({"Founding Affidavit", "Answering Affidavit", "Replying Affidavit", "Supplementary Affidavit",
                      "Opposing Affidavit", "Confirmatory Affidavit"})},
        {QStringLiteral("RULE 35 / DISCOVERY"),
         text::words({"Rule 35 Notice", "Discovery Affidavit", "Discovery Documents", "Notice to Produce Documents",
                      "Request for Further Particulars"})},
        {QStringLiteral("OTHER DOCUMENTS"),
         text::words({"Letter", "Expert Report", "Court Order", "Sheriff Return", "Other"})},
    };
    return sections;
}

const QStringList &courts()
{
    // diesDays gives nothing for any court outside this list.
    static const QStringList names = text::words({highCourt, magistratesCourt});
    return names;
}

const QStringList &documentActions()
{
    static const QStringList actions =
        text::words({"File Notice", "Serve Notice", "Prepare Answering Affidavit", "Prepare Replying Affidavit",
                     "Request Further Particulars", "Deliver Further Particulars", "File Notice of Bar",
                     "Set Matter Down", "Follow up with Opponent", "Other"});
    return actions;
}

std::optional<int> diesDays(QStringView document, const std::optional<QString> &court)
{
    // A missing or unlisted court gives no days, so the draft gets no dies date and dateFixed()
    // stays false.
    if (!court || !courts().contains(*court))
        return std::nullopt;
    // Notice of Bar is 5 days in either listed court. Notice of Motion is 15 in highCourt and 10
    // otherwise. Every other document gives none.
    if (document == QLatin1String(noticeOfBar))
        return 5;
    if (document == QLatin1String(noticeOfMotion))
        return *court == QLatin1String(highCourt) ? 15 : 10;
    return std::nullopt;
}

// Adds calendar days, weekends included: a receipt date plus 15 lands 15 days later. Either value
// missing gives none.
std::optional<QDate> calculatedDies(const std::optional<QDate> &receipt, const std::optional<int> &days)
{
    if (!receipt || !days)
        return std::nullopt;
    return receipt->addDays(*days);
}

} // namespace diary_wizard

DiaryDraft DiaryDraft::courtDate(const QString &kind, QDate date, const std::optional<QString> &time,
                                 const diary_wizard::CourtDetails &details)
{
    QStringList lines;
    const auto add = [&lines](const char *label, const QString &value) {
        // Blank values are dropped and kept ones are trimmed: court " X " gives the line "Court:
        // X".
        if (!value.trimmed().isEmpty())
            lines.append(QString::fromLatin1(label) + value.trimmed());
    };
    add("Court: ", details.court);
    add("Courtroom: ", details.courtroom);
    add("Judge / Magistrate: ", details.judge);
    QString notes = details.notes;
    // With no detail lines the notes stay as typed, untrimmed. Otherwise typed notes that are not
    // blank become the first line, above the details.
    if (!lines.isEmpty()) {
        if (!notes.trimmed().isEmpty())
            lines.prepend(notes);
        notes = lines.join(u'\n');
    }

    // The court date kind becomes the preset title and so the form's starting description.
    DiaryDraft draft = chosen(QString::fromLatin1(diary_category::courtDate), kind);
    draft.date = date;
    draft.time = time;
    draft.notes = notes;
    return draft;
}

DiaryDraft DiaryDraft::deadline(const QString &action, const QString &document, QDate receiptDate, const QString &court)
{
    DiaryDraft draft = chosen(QString::fromLatin1(diary_category::deadline), action);
    draft.document = document;
    draft.receiptDate = receiptDate;
    draft.court = court;
    // diesDate stays empty unless both the document and the court have a rule. This draft sets no
    // date, so the form then starts on the day after now.
    draft.diesDate = diary_wizard::calculatedDies(receiptDate, diary_wizard::diesDays(document, court));
    return draft;
}

// Sets only the category and the preset title; every other draft field keeps its default.
DiaryDraft DiaryDraft::chosen(const QString &category, const QString &title)
{
    DiaryDraft draft;
    draft.category = category;
    draft.presetTitle = title;
    return draft;
}
