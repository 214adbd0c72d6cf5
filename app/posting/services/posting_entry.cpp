/*
 * Turns queued entries into their request JSON, sums and checks amounts, validates the entry form
 * and the edit dialog, and supplies fixed description texts. entryJson inserts keys in a fixed
 * order, which ordered_json keeps, and the EntryForm decides whether incomeAccount and rdatm
 * appear. formProblem and dialogProblem both use readAmount and isValidAmount, and each returns
 * only the first failing check. The cheque helpers match the account on its trimmed, upper-cased
 * text.
 */
#include "posting/services/posting_entry.h"

#include "core/util/date_text.h"

namespace posting {

ordered_json entryJson(const Entry &entry, EntryForm form, QDate openedOn)
{
    // This is formatted once and used for postingDate and, in the Fee form, for rdatm too, so the
    // two always agree.
    const QString posted = date_text::iso(entry.postingDate);
    ordered_json j = ordered_json::object();
    j["accountNumber"] = json::fromQString(entry.accountNumber);
    if (form == EntryForm::Fee)
        j["incomeAccount"] = json::fromQString(entry.incomeAccount);
    j["parties"] = json::fromQString(entry.parties);
    j["postingDate"] = json::fromQString(posted);
    // Plain writes no rdatm, and WithOpenedDate writes the opening day in compact form rather than
    // the posting day.
    if (form == EntryForm::WithOpenedDate)
        j["rdatm"] = json::fromQString(date_text::compact(openedOn));
    else if (form == EntryForm::Fee)
        j["rdatm"] = json::fromQString(posted);
    j["description"] = json::fromQString(entry.description);
    j["receiptNumber"] = json::fromQString(entry.receiptNumber);
    j["amount"] = entry.amount.toJson();
    j["paymentMethod"] = json::fromQString(entry.paymentMethod);
    j["bankNumber"] = json::fromQString(entry.bankNumber);
    j["postTotalNil"] = entry.postTotalNil;
    j["investmentInterest"] = entry.investmentInterest;
    j["smsThankYou"] = entry.smsThankYou;
    j["debitCollection"] = entry.debitCollection;
    return j;
}

Money total(const QList<Entry> &entries)
{
    // Amounts are added in queue order, starting from a default Money, and an empty queue returns
    // that value.
    Money sum;
    for (const Entry &e : entries)
        sum += e.amount;
    return sum;
}

std::optional<Money> readAmount(const QString &text)
{
    return Money::parseExact(text);
}

bool isValidAmount(const std::optional<Money> &amount)
{
    // An unparsed amount and one of zero or fewer cents are both refused, so "0.00" fails just as
    // "abc" does.
    return amount && amount->cents() > 0;
}

std::optional<Problem> formProblem(const FormDraft &draft)
{
    // The checks run in this order, so an account that was typed but not picked from the list
    // fails here before its text is looked at.
    if (!draft.accountPicked)
        return Problem{Field::Account, QStringLiteral("Please select an account from the account list.")};
    // trimmed() makes whitespace-only input count as empty, here and in each text check below.
    if (draft.account.trimmed().isEmpty())
        return Problem{Field::Account, QStringLiteral("Please enter the account number.")};
    if (draft.description.trimmed().isEmpty())
        return Problem{Field::Description, QStringLiteral("Please enter a description.")};
    if (draft.receiptNumber.trimmed().isEmpty())
        return Problem{Field::ReceiptNumber, QStringLiteral("Please enter the receipt number.")};
    if (!isValidAmount(readAmount(draft.amountText)))
        return Problem{Field::Amount, QStringLiteral("Please enter a valid receipt amount.")};
    return std::nullopt;
}

// These are formProblem's checks without the account ones, and the amount message leaves out
// "receipt".
std::optional<Problem> dialogProblem(const DialogDraft &draft)
{
    if (draft.description.trimmed().isEmpty())
        return Problem{Field::Description, QStringLiteral("Please enter a description.")};
    if (draft.receiptNumber.trimmed().isEmpty())
        return Problem{Field::ReceiptNumber, QStringLiteral("Please enter the receipt number.")};
    if (!isValidAmount(readAmount(draft.amountText)))
        return Problem{Field::Amount, QStringLiteral("Please enter a valid amount.")};
    return std::nullopt;
}

const QStringList &standardDescriptions()
{
    // The list is built once, on the first call, and the returned reference stays valid for the
    // rest of the program.
    static const QStringList list{
        QStringLiteral("Attorney & Client Fee"),
        QStringLiteral("Telephone Call"),
        QStringLiteral("Email Correspondence"),
        QStringLiteral("Client Consultation"),
        QStringLiteral("Legal Advice"),
        QStringLiteral("Letter to Client"),
        QStringLiteral("Letter to Opposing Party"),
        QStringLiteral("Drafting Affidavit"),
        QStringLiteral("Drafting Pleadings"),
        QStringLiteral("Drafting Agreement"),
        QStringLiteral("Perusal of Documents"),
        QStringLiteral("Document Review"),
        QStringLiteral("Legal Research"),
        QStringLiteral("Court Attendance"),
        QStringLiteral("Court Preparation"),
        QStringLiteral("File Administration"),
        QStringLiteral("Printing and Copying"),
        QStringLiteral("Scanning Documents"),
        QStringLiteral("Postage and Courier"),
        QStringLiteral("Travel / Consultation"),
    };
    return list;
}

QString numbered(int position, const QString &text)
{
    // numbered(1, "Legal Advice") gives "1) Legal Advice", and the position is not checked against
    // the list.
    return QString::number(position) + QStringLiteral(") ") + text;
}

namespace {
QString transferText(Ledger ledger)
{
    return ledger == Ledger::Trust ? QStringLiteral("TCheq Trf from ABSA Tr to FNB Bus - Oct '24 -")
                                   : QStringLiteral("BCheq Trf from ABSA Tr to FNB Bus - Oct '24 -");
}
} // namespace

QStringList chequePresets(Ledger ledger, const QString &account)
{
    // Trimming and upper-casing let " zt0001" match ZT0001.
    const QString a = account.trimmed().toUpper();
    if (a == QLatin1String("ZT0001"))
        return {transferText(ledger)};
    if (a == QLatin1String("BP0000"))
        return {QStringLiteral("TKw Credit Interest - Bankstaat 314"), QStringLiteral("Redirect Of VAT Charge To")};
    return {};
}

QString defaultChequeDescription(Ledger ledger, const QString &account, const QString &parties)
{
    const QString a = account.trimmed().toUpper();
    if (a == QLatin1String("ZT0001"))
        return transferText(ledger);
    if (a == QLatin1String("BP0000"))
        return QStringLiteral("TTj Bankcost- Bankstaat   (FNB)");
    // Any other account gets a ledger prefix before the parties text: on the trust ledger, parties
    // "Seller" gives "Tcheq - Seller".
    return (ledger == Ledger::Trust ? QStringLiteral("Tcheq - ") : QStringLiteral("BCheq - ")) + parties;
}

} // namespace posting
