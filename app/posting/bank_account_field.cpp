#include "posting/bank_account_field.h"

#include "core/ui/bottom_sheet.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "posting/account_details_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool filled(const std::optional<QString> &s)
{
    return s && !s->isEmpty();
}

QString kindWord(posting::Ledger ledger)
{
    return ledger == posting::Ledger::Trust ? QStringLiteral("Trust") : QStringLiteral("Business");
}

// A tappable row of a sheet: an image, lines of text (the first in bold) and an end mark.
QPushButton *sheetRow(QWidget *parent, const QString &name, const QPixmap &image, const QStringList &lines,
                      const QPixmap &end)
{
    auto *row = new QPushButton(parent);
    row->setObjectName(name);
    ui::setRole(row, "sheetRow");
    row->setCursor(Qt::PointingHandCursor);
    row->setAccessibleName(lines.join(QLatin1Char(' ')));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    auto *picture = new QLabel(row);
    picture->setPixmap(image);
    layout->addWidget(picture);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto *label = new QLabel(lines[i], row);
        label->setTextFormat(Qt::PlainText);
        ui::setRole(label, i == 0 ? "strong" : "muted");
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
    auto *mark = new QLabel(row);
    mark->setPixmap(end);
    layout->addWidget(mark);
    for (QLabel *l : row->findChildren<QLabel *>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->setMinimumHeight(std::max(56, int(lines.size()) * 18 + 20));
    return row;
}

QWidget *sheetHeader(QWidget *parent, const QString &title, const QString &subtitle, ui::BottomSheet *sheet,
                     bool addSign)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 0, 0);
    if (addSign) {
        auto *sign = new QLabel(header);
        sign->setPixmap(ui::iconPixmap("add", 24, sign, ui::IconTone::Success));
        row->addWidget(sign);
    }
    auto *texts = new QVBoxLayout;
    auto *heading = new QLabel(title, header);
    heading->setObjectName(QStringLiteral("sheetTitle"));
    ui::setRole(heading, "title");
    texts->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto *sub = new QLabel(subtitle, header);
        ui::setRole(sub, "muted");
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closeSheet"));
    close->setIcon(ui::icon("close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    ui::setRole(close, "icon");
    QObject::connect(close, &QToolButton::clicked, sheet, &ui::BottomSheet::close);
    row->addWidget(close);
    return header;
}

QFrame *line(QWidget *parent)
{
    auto *l = new QFrame(parent);
    l->setFrameShape(QFrame::HLine);
    ui::setRole(l, "divider");
    return l;
}

} // namespace

QPixmap BankAccountField::logo(const QString &path, int size, const QWidget *widget)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    QPixmap out(QSize(size, size) * ratio);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), 8, 8);
    const QPixmap image(QStringLiteral(":/") + path);
    if (!path.isEmpty() && !image.isNull()) {
        p.setClipPath(clip);
        const QPixmap scaled = image.scaled(QSize(size, size) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QSizeF s = QSizeF(scaled.size()) / ratio;
        p.drawPixmap(QRectF((size - s.width()) / 2, (size - s.height()) / 2, s.width(), s.height()), scaled,
                     QRectF(scaled.rect()));
    } else {
        p.fillPath(clip, theme::fill());
        const int sign = int(size * 0.65);
        ui::icon("bank", ui::IconTone::Success).paint(&p, QRect((size - sign) / 2, (size - sign) / 2, sign, sign));
    }
    return out;
}

BankAccountField::BankAccountField(posting::Ledger ledger, QString userId, std::function<QString()> lawFirm,
                                   QWidget *parent)
    : QFrame(parent), m_ledger(ledger), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm))
{
    setObjectName(QStringLiteral("bank"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(36);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 8, 4);
    row->setSpacing(8);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("bankLogo"));
    m_logo->setFixedSize(38, 38);
    m_logo->setAlignment(Qt::AlignCenter);
    row->addWidget(m_logo);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new ui::ElidedLabel(this);
    m_title->setObjectName(QStringLiteral("bankTitle"));
    ui::setRole(m_title, "strong");
    m_account = new ui::ElidedLabel(this);
    m_account->setObjectName(QStringLiteral("bankAccountLine"));
    ui::setRole(m_account, "detail");
    m_hint = new ui::ElidedLabel(this);
    m_hint->setObjectName(QStringLiteral("bankHint"));
    ui::setRole(m_hint, "success");
    texts->addWidget(m_title);
    texts->addWidget(m_account);
    texts->addWidget(m_hint);
    row->addLayout(texts, 1);
    m_end = new QLabel(this);
    row->addWidget(m_end);
    refresh();
}

void BankAccountField::setBankNumber(const QString &code)
{
    m_bankNumber = code;
    refresh();
}

bool BankAccountField::hasAccount() const
{
    return (m_accountName && !m_accountName->trimmed().isEmpty()) ||
           (m_accountNumber && !m_accountNumber->trimmed().isEmpty());
}

QString BankAccountField::titleText() const
{
    const std::optional<bank_accounts::Bank> fixed = bank_accounts::bankFor(m_ledger, m_bankNumber);
    if (m_accountName)
        return *m_accountName;
    if (m_bankName)
        return *m_bankName;
    if (m_addedBankName)
        return *m_addedBankName;
    if (fixed)
        return fixed->name;
    return QStringLiteral("Add %1 Account").arg(kindWord(m_ledger));
}

QString BankAccountField::accountLine() const
{
    return filled(m_accountNumber) ? QStringLiteral("Account: ") + *m_accountNumber : QString();
}

QString BankAccountField::hintText() const
{
    return hasAccount() ? QString() : QStringLiteral("Tap to add a %1 account").arg(kindWord(m_ledger).toLower());
}

void BankAccountField::refresh()
{
    QString logoPath;
    if (filled(m_bankLogo))
        logoPath = *m_bankLogo;
    else if (m_addedBankLogo)
        logoPath = *m_addedBankLogo;
    else if (const auto fixed = bank_accounts::bankFor(m_ledger, m_bankNumber))
        logoPath = fixed->logo;
    if (!logoPath.isEmpty())
        m_logo->setPixmap(logo(logoPath, 28, this));
    else
        m_logo->setPixmap(ui::iconPixmap("bank", 22, m_logo));
    const QString title = titleText();
    m_title->setFullText(title);
    m_account->setFullText(accountLine());
    m_account->setVisible(!accountLine().isEmpty());
    m_hint->setFullText(hintText());
    m_hint->setVisible(!hintText().isEmpty());
    m_end->setPixmap(hasAccount() ? ui::iconPixmap("arrow-drop-down", 20, m_end)
                                  : ui::iconPixmap("add", 20, m_end, ui::IconTone::Success));
    setAccessibleName(QStringLiteral("Bank: ") + title);
}

void BankAccountField::apply(const ordered_json &account)
{
    m_bankName = bank_accounts::field(account, "bankName", "bank_name");
    m_bankLogo = bank_accounts::field(account, "bankLogo", "bank_logo");
    m_accountName = bank_accounts::field(account, "accountName", "account_name");
    m_accountNumber = bank_accounts::field(account, "accountNumber", "account_number");
    m_branchCode = bank_accounts::field(account, "branchCode", "branch_code");
    refresh();
}

void BankAccountField::load()
{
    if (!m_loading)
        ui::launch(loadAccounts());
}

QCoro::Task<void> BankAccountField::loadAccounts()
{
    if (m_loading)
        co_return;
    m_loading = true;
    QPointer<BankAccountField> self(this);
    const std::optional<QString> shown = m_accountNumber;
    auto loading = bank_accounts::load(m_ledger, m_userId);
    std::optional<QList<ordered_json>> merged;
    try {
        merged = co_await std::move(loading);
    } catch (const std::exception &) {
        // load() reports its own failures to the debug log and never throws; nothing to show.
    }
    if (!self)
        co_return;
    m_loading = false;
    if (!merged)
        co_return;
    m_saved = *merged;
    bank_accounts::storeMerged(m_ledger, m_saved, m_userId);
    if (m_saved.isEmpty())
        co_return;
    const ordered_json *chosen = &m_saved.first();
    if (shown && !shown->isEmpty()) {
        for (const ordered_json &a : std::as_const(m_saved)) {
            if (bank_accounts::fieldText(a, "accountNumber", "account_number") == *shown) {
                chosen = &a;
                break;
            }
        }
    }
    apply(*chosen);
}

void BankAccountField::activate()
{
    if (m_posting || m_busy)
        return;
    if (hasAccount())
        ui::launch(showSavedAccounts());
    else
        showAddSheet();
}

QCoro::Task<void> BankAccountField::showSavedAccounts()
{
    QPointer<BankAccountField> self(this);
    m_busy = true;
    if (m_saved.isEmpty() && !m_loading) {
        auto loading = loadAccounts();
        co_await std::move(loading);
        if (!self)
            co_return;
    }
    m_busy = false;
    const QString kind = kindWord(m_ledger);
    auto *sheet = new ui::BottomSheet(this);
    sheet->setObjectName(QStringLiteral("savedAccountsSheet"));
    sheet->setMaxHeightFactor(0.7);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(4);
    column->addWidget(sheetHeader(content, QStringLiteral("Select %1 Account").arg(kind), QString(), sheet, false));
    column->addWidget(line(content));
    // The bank code of the first saved account with the number shown.
    std::optional<QString> firstCode;
    if (m_accountNumber) {
        for (const ordered_json &a : std::as_const(m_saved)) {
            if (bank_accounts::fieldText(a, "accountNumber", "account_number") == *m_accountNumber) {
                firstCode = bank_accounts::field(a, "bankCode", "bank_code");
                if (!firstCode)
                    firstCode = QString();
                break;
            }
        }
    }
    if (m_saved.isEmpty()) {
        auto *none = new QLabel(m_ledger == posting::Ledger::Trust ? QStringLiteral("No trust accounts saved yet.")
                                                                   : QStringLiteral("No Business accounts saved yet."),
                                content);
        none->setObjectName(QStringLiteral("noSavedAccounts"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(48);
        column->addWidget(none);
    }
    int i = 0;
    for (const ordered_json &a : std::as_const(m_saved)) {
        const QString bankName = bank_accounts::fieldText(a, "bankName", "bank_name");
        const std::optional<QString> name = bank_accounts::field(a, "accountName", "account_name");
        const QString accountName = name.value_or(QStringLiteral("%1 Account").arg(kind));
        const QString number = bank_accounts::fieldText(a, "accountNumber", "account_number");
        const QString branch = bank_accounts::fieldText(a, "branchCode", "branch_code");
        const QString code = bank_accounts::fieldText(a, "bankCode", "bank_code");
        const QString logoPath = bank_accounts::fieldText(a, "bankLogo", "bank_logo");
        QStringList lines{bankName.isEmpty() ? accountName : bankName, accountName};
        if (!number.isEmpty())
            lines << QStringLiteral("Account: ") + number;
        if (!branch.isEmpty())
            lines << QStringLiteral("Branch: ") + branch;
        const bool current =
            m_accountNumber && number == *m_accountNumber && firstCode && (firstCode->isEmpty() || code == *firstCode);
        const QPixmap image = logoPath.isEmpty() || QPixmap(QStringLiteral(":/") + logoPath).isNull()
                                  ? ui::iconPixmap("bank", 40, this, ui::IconTone::Muted)
                                  : logo(logoPath, 40, this);
        QPushButton *row =
            sheetRow(content, QStringLiteral("savedAccount%1").arg(i++), image, lines,
                     ui::iconPixmap("check-circle", 22, this, current ? ui::IconTone::Success : ui::IconTone::Faint));
        row->setProperty("current", current);
        const ordered_json account = a;
        connect(row, &QPushButton::clicked, this, [this, account, sheet = QPointer<ui::BottomSheet>(sheet)] {
            pick(account);
            if (sheet)
                sheet->close();
        });
        column->addWidget(row);
    }
    column->addWidget(line(content));
    QPushButton *add =
        sheetRow(content, QStringLiteral("addAccountRow"), ui::iconPixmap("add", 28, this, ui::IconTone::Success),
                 {QStringLiteral("Add %1 Account").arg(kind),
                  QStringLiteral("Register another %1 bank account")
                      .arg(m_ledger == posting::Ledger::Trust ? QStringLiteral("trust") : kind)},
                 QPixmap());
    connect(add, &QPushButton::clicked, this, [this, sheet = QPointer<ui::BottomSheet>(sheet)] {
        if (sheet)
            sheet->close();
        showAddSheet();
    });
    column->addWidget(add);
    sheet->setContent(content);
    sheet->open();
    if (QPushButton *first = content->findChild<QPushButton *>(QStringLiteral("savedAccount0")))
        first->setFocus();
    else
        add->setFocus();
}

void BankAccountField::pick(const ordered_json &account)
{
    apply(account);
    bank_accounts::storePick(m_ledger, account, m_userId);
}

void BankAccountField::showAddSheet()
{
    const QString kind = kindWord(m_ledger);
    auto *sheet = new ui::BottomSheet(this);
    sheet->setObjectName(QStringLiteral("addAccountSheet"));
    sheet->setMaxHeightFactor(0.75);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(8);
    column->addWidget(sheetHeader(content, QStringLiteral("Add %1 Account").arg(kind),
                                  QStringLiteral("Select a bank to continue"), sheet, true));
    QPushButton *first = nullptr;
    for (const bank_accounts::Bank &bank : bank_accounts::fixedBanks(m_ledger)) {
        const bool marked = bank.code == m_bankNumber;
        QPushButton *row = sheetRow(content, QStringLiteral("bank_") + bank.code, logo(bank.logo, 44, this),
                                    {bank.name, QStringLiteral("Account code: ") + bank.code},
                                    marked ? ui::iconPixmap("check-circle", 22, this, ui::IconTone::Success)
                                           : ui::iconPixmap("add", 22, this));
        ui::setStyleProperty(row, "marked", marked);
        row->setProperty("current", marked);
        connect(row, &QPushButton::clicked, this, [this, bank, sheet = QPointer<ui::BottomSheet>(sheet)] {
            if (sheet)
                sheet->close();
            ui::launch(openDetails(bank));
        });
        column->addWidget(row);
        if (!first)
            first = row;
    }
    sheet->setContent(content);
    sheet->open();
    if (first)
        first->setFocus();
}

QCoro::Task<void> BankAccountField::openDetails(bank_accounts::Bank bank)
{
    QPointer<BankAccountField> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    const bool same = bank.code == m_bankNumber;
    auto *page = AccountDetailsPage::create(m_ledger, m_userId, m_lawFirm ? m_lawFirm() : QString(), bank.code,
                                            bank.name, bank.logo, same ? m_accountName : std::nullopt,
                                            same ? m_accountNumber : std::nullopt, same ? m_branchCode : std::nullopt);
    m_busy = true;
    auto waiting = nav->pushForResult(page);
    const QVariant result = co_await std::move(waiting);
    if (!self)
        co_return;
    m_busy = false;
    const QVariantMap map = result.toMap();
    if (map.isEmpty())
        co_return;
    auto text = [&map](const char *key) { return map.value(QString::fromLatin1(key)).toString(); };
    m_bankNumber = text("bankCode");
    m_addedBankName = text("bankName");
    m_addedBankLogo = text("bankLogo");
    m_accountName = text("accountName");
    m_accountNumber = text("accountNumber");
    m_branchCode = text("branchCode");
    refresh();
    emit bankNumberChanged(m_bankNumber);
}

void BankAccountField::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    activate();
}

void BankAccountField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
