/*
 * Holds the client form's logic apart from its widgets. The field tables map each label, section
 * and keyboard to a Client member: 17 fields for a new client and 19 for an edit. fieldError,
 * filteredAmount and filteredCursor check and clean what is typed. ClientFormState keeps one text
 * and one error per table row and a snapshot taken when the form opens, which hasChanges compares
 * against. save() validates, builds a Client from the texts and sends it through ClientApi,
 * reporting the outcome in a Result.
 */
#include "clients/services/client_form.h"

#include "core/clients/client_api.h"
#include "core/prefs/last_account.h"
#include "core/util/failures.h"
#include "core/util/launch.h"
#include "core/util/money.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

namespace client_form {

namespace {

// Turns the table's UTF-8 literals into QString.
QString formText(const char *text)
{
    return QString::fromUtf8(text);
}

// The fields both forms share after their first ones, in order.
QList<Field> commonFields(bool edit)
{
    // The decimal keyboard is used for Amount, Judgement Cost and Interest Rate.
    const Keyboard decimal = Keyboard::Decimal;
    QList<Field> fields{
        {formText("Party 1"), formText("Client"), &Client::par1, false, Keyboard::Text, false, formText("party1")},
        {formText("Party 2"), formText("Client"), &Client::par2, false, Keyboard::Text, false, formText("party2")},
        {formText("Telephone"), formText("Contact"), &Client::tel, false, Keyboard::Phone, false,
         formText("telephone")},
        {formText("Email"), formText("Contact"), &Client::epos, false, Keyboard::Email, false, formText("email")},
        {formText("Client Reference"), formText("References"), &Client::cref, false, Keyboard::Text, false,
         formText("clientReference")},
        {formText("Our Reference"), formText("References"), &Client::ouref, false, Keyboard::Text, false,
         formText("ourReference")},
        {formText("Other Reference"), formText("References"), &Client::opref, false, Keyboard::Text, false,
         formText("otherReference")},
        {formText("Address 1"), formText("Address"), &Client::ad1, false, Keyboard::Text, false, formText("address1")},
        {formText("Address 2"), formText("Address"), &Client::ad2, false, Keyboard::Text, false, formText("address2")},
        {formText("Address 3"), formText("Address"), &Client::ad3, false, Keyboard::Text, false, formText("address3")},
        {formText("Business"), formText("Account Information"), &Client::bus, false, Keyboard::Text, false,
         formText("business")},
        {formText("Trust"), formText("Account Information"), &Client::tst, false, Keyboard::Text, false,
         formText("trust")},
        {formText("Amount"), formText("Account Information"), &Client::amnt, false, decimal, false, formText("amount")},
    };
    // Judgement Cost is only on the edit form, and it comes right after Amount.
    if (edit)
        fields << Field{
            formText("Judgement Cost"), formText("Account Information"), &Client::judgementcost, false, decimal, true,
            formText("judgementcost")};
    fields << Field{formText("Date Opened"), formText("Account Information"),
                    &Client::opdat,          false,
                    Keyboard::Text,          false,
                    formText("openedDate")}
           << Field{formText("Interest Date"),
                    formText("Account Information"),
                    &Client::idate,
                    false,
                    Keyboard::Text,
                    false,
                    formText("interestDate")}
           << Field{formText("Interest Rate"), formText("Account Information"), &Client::irate, false, decimal, false,
                    formText("interestRate")};
    return fields;
}

} // namespace

// The table is built once, on first use, and the same reference is returned after that. Client
// Name comes first, then the 16 common fields.
const QList<Field> &newClientFields()
{
    static const QList<Field> fields = [] {
        QList<Field> f{{formText("Client Name"), formText("Client"), &Client::name, true, Keyboard::Text, false,
                        formText("name")}};
        return f + commonFields(false);
    }();
    return fields;
}

// Account Number and Client Name come first, both required, then the 17 common fields, Judgement
// Cost included.
const QList<Field> &editClientFields()
{
    static const QList<Field> fields = [] {
        QList<Field> f{{formText("Account Number"), formText("Client"), &Client::acno, true, Keyboard::Text, false,
                        formText("account")},
                       {formText("Client Name"), formText("Client"), &Client::name, true, Keyboard::Text, false,
                        formText("name")}};
        return f + commonFields(true);
    }();
    return fields;
}

// A required field that is blank after trimming fails with "<label> is required". An amount field
// is also checked with its commas removed, so "1,250.50" is parsed as "1250.50". A blank,
// unparsable or negative amount fails.
std::optional<QString> fieldError(const Field &field, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (field.required && trimmed.isEmpty())
        return field.label + QStringLiteral(" is required");
    if (field.amountFilter) {
        // An empty amount is refused rather than saved as 0.00 over the stored value.
        const std::optional<Money> amount =
            trimmed.isEmpty() ? std::nullopt : Money::parse(QString(trimmed).remove(QLatin1Char(',')));
        if (!amount || amount->cents() < 0)
            return QStringLiteral("Enter a valid decimal amount");
    }
    return std::nullopt;
}

// Drops every character except digits and dots, then keeps the leading part that looks like
// digits, at most one dot and two decimals. For example, "12a.345" becomes "12.345", which gives
// "12.34", and "1.2.3" gives "1.2". The pattern can match an empty string.
QString filteredAmount(const QString &text)
{
    static const QRegularExpression start(QStringLiteral("^\\d*\\.?\\d{0,2}"));
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'.')
            kept.append(c);
    const QRegularExpressionMatch match = start.match(kept);
    return match.hasMatch() ? match.captured(0) : QString();
}

// Maps a cursor in the raw text to the filtered text by filtering what is before it. With
// "1a2.345" and cursor 3, the part "1a2" becomes "12", so the cursor is 2. The result is capped at
// the filtered text's length.
int filteredCursor(const QString &text, int cursor)
{
    const QString before = filteredAmount(text.left(cursor));
    return int(std::min(before.size(), filteredAmount(text).size()));
}

// A blank amount is saved as "0.00". Text that does not parse falls back to a default-constructed
// Money.
QString _formatDecimal(const QString &text)
{
    const QString cleaned = text.trimmed().remove(QLatin1Char(','));
    if (cleaned.isEmpty())
        return QStringLiteral("0.00");
    return Money::parse(cleaned).value_or(Money()).plain();
}

// Pairs each category's display name with a one-letter code. The list is built once.
const QList<Category> &fileCategories()
{
    static const QList<Category> categories{{formText("Litigation"), formText("L")},
                                            {formText("Estate"), formText("E")},
                                            {formText("Debt Collection"), formText("D")}};
    return categories;
}

} // namespace client_form

// There is one text and one empty error per table row, so indexes line up with the field table. A
// new form reads each member from a fresh Client; an edit reads it from the original. An edit also
// reads the switches ("Y" means active, "2" means debtors) and starts, without awaiting it, a task
// that records the account number as the user's last.
ClientFormState::ClientFormState(Kind kind, QString userId, Client client, QObject *parent)
    : QObject(parent), m_kind(kind), m_userId(std::move(userId)), m_original(std::move(client)),
      m_fields(kind == Kind::New ? &client_form::newClientFields() : &client_form::editClientFields())
{
    for (const client_form::Field &field : *m_fields) {
        m_texts << (kind == Kind::New ? Client().*field.member : m_original.*field.member);
        m_errors << QString();
    }
    if (kind == Kind::Edit) {
        m_active = m_original.aktief.toUpper() == QLatin1String("Y");
        m_debtors = m_original.debtor.trimmed() == QLatin1String("2");
        tasks::launch(LastAccount::remember(m_userId, m_original.acno));
    }
    // The snapshot taken here is what hasChanges() compares against.
    m_openTexts = m_texts;
    m_openActive = m_active;
    m_openDebtors = m_debtors;
}

// The Z account choice and a non-empty category are not in the snapshot, so choosing either always
// counts as a change.
bool ClientFormState::hasChanges() const
{
    return m_texts != m_openTexts || m_active != m_openActive || m_debtors != m_openDebtors || m_zAccount ||
           !m_category.value_or(QString()).isEmpty();
}

// An out-of-range index is ignored. This setter does not emit changed(), unlike the others.
void ClientFormState::setText(int field, const QString &text)
{
    if (field < 0 || field >= m_texts.size())
        return;
    m_texts[field] = text;
}

void ClientFormState::setActive(bool on)
{
    m_active = on;
    emit changed();
}

void ClientFormState::setDebtors(bool on)
{
    m_debtors = on;
    emit changed();
}

// Switching the account kind either way drops the chosen category; save() sends no category for a
// Z account.
void ClientFormState::setZAccount(bool on)
{
    m_zAccount = on;
    m_category.reset();
    emit changed();
}

void ClientFormState::setFileCategory(std::optional<QString> category)
{
    m_category = std::move(category);
    emit changed();
}

// id is 0 for a new client. acno is cleared first, so it is only filled where the table has an
// Account Number field, which is the edit form. Amount fields are stored in their formatted form
// and the others trimmed. debtor is "2" only on an edit with Debtors on; otherwise it is "0".
Client ClientFormState::client() const
{
    Client c;
    c.id = m_kind == Kind::New ? 0 : m_original.id;
    c.acno.clear();
    for (int i = 0; i < m_fields->size(); ++i) {
        const client_form::Field &field = m_fields->at(i);
        c.*field.member = field.amountFilter ? client_form::_formatDecimal(m_texts[i]) : m_texts[i].trimmed();
    }
    if (m_kind == Kind::New)
        c.judgementcost.clear();
    c.aktief = m_active ? QStringLiteral("Y") : QStringLiteral("N");
    c.debtor = m_kind == Kind::Edit && m_debtors ? QStringLiteral("2") : QStringLiteral("0");
    return c;
}

// Every field is checked, not just up to the first failure, so all errors show at once. changed()
// lets the view redraw them.
bool ClientFormState::validate()
{
    bool valid = true;
    for (int i = 0; i < m_fields->size(); ++i) {
        const std::optional<QString> error = client_form::fieldError(m_fields->at(i), m_texts[i]);
        m_errors[i] = error.value_or(QString());
        valid = valid && !error;
    }
    emit changed();
    return valid;
}

// A second call while a save is running returns an empty Result and sends nothing. The checks run
// in this order: field errors, then a new P account's category, then an edit's non-zero id.
QCoro::Task<ClientFormState::Result> ClientFormState::save()
{
    if (m_saving)
        co_return Result{};
    if (!validate())
        co_return Result{.outcome = Outcome::Invalid};
    if (m_kind == Kind::New && !m_zAccount && m_category.value_or(QString()).trimmed().isEmpty())
        co_return Result{.outcome = Outcome::Refused, .message = QStringLiteral("Pleafdse select a file category.")};
    if (m_kind == Kind::Edit && m_original.id == 0)
        co_return Result{.outcome = Outcome::Refused,
                         .message =
                             QStringLiteral("This client has no ID and cannot be updated. Reload the clients list.")};

    // The state can be destroyed while the request is awaited; the QPointer is checked so m_saving
    // and changed() are only touched if it still exists.
    QPointer self(this);
    m_saving = true;
    emit changed();
    const Client record = client();
    Result result;
    try {
        if (m_kind == Kind::New) {
            // The earlier check guarantees a P account has a non-empty category, so the
            // dereference has a value. The category is sent trimmed and upper-cased, with the
            // prefix "Z" or "P".
            const std::optional<QString> category =
                m_zAccount ? std::nullopt : std::optional<QString>(m_category->trimmed().toUpper());
            const QString prefix = m_zAccount ? QStringLiteral("Z") : QStringLiteral("P");
            QCoro::Task<Client> saving = ClientApi::saveClient(record, m_userId, prefix, category);
            result.client = co_await std::move(saving);
            result.message = QStringLiteral("Client created successfully. File number: ") + result.client.acno;
        } else {
            QCoro::Task<Client> saving = ClientApi::saveClient(record, m_userId);
            result.client = co_await std::move(saving);
            result.message = QStringLiteral("Client updated successfully.");
        }
        result.outcome = Outcome::Saved;
    } catch (const std::exception &e) {
        result.outcome = Outcome::Failed;
        result.message = failures::displayText(e);
        // The first "Exception: " (11 characters) is removed from the shown message, so
        // "Exception: Timeout" becomes "Timeout".
        const qsizetype at = result.message.indexOf(QStringLiteral("Exception: "));
        if (at >= 0)
            result.message.remove(at, 11);
    }
    if (self) {
        m_saving = false;
        emit changed();
    }
    co_return result;
}
