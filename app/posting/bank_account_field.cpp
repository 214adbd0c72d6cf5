/*
 * BankAccountField is a clickable frame that shows the chosen bank account of a ledger and opens
 * the sheets and pages that change it. Its state is a set of optional strings (bank code, bank
 * name and logo, account name, number and branch) that apply and applyAdded fill and refresh draws
 * from. A click, Enter or Space goes through activate. With an account, it opens a sheet of saved
 * accounts, loading them through bank_accounts::load first if none are held. Without one, it opens
 * the add sheet of the ledger's fixed banks, whose choice pushes an AccountDetailsPage and applies
 * the map it returns. Both sheets draw their rows with SheetRowPainter on a CardList, and m_busy
 * and m_loading stop a second load or sheet while one is under way.
 */
#include "posting/bank_account_field.h"

#include "core/ui/bottom_sheet.h"
#include "core/ui/card_list.h"
#include "core/ui/elided_label.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "posting/account_details_page.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Below this width the field shows no logo.
constexpr int kLogoFromWidth = 160;

// An empty string counts as absent, like std::nullopt.
bool filled(const std::optional<QString> &s)
{
    return s && !s->isEmpty();
}

// Any ledger other than Trust reads as "Business".
QString kindWord(posting::Ledger ledger)
{
    return ledger == posting::Ledger::Trust ? QStringLiteral("Trust") : QStringLiteral("Business");
}

// A tappable row of a sheet: an image, lines of text (the first in bold) and an end mark.
QPushButton *sheetRow(QWidget *parent, const QString &name, const QPixmap &image, const QStringList &lines,
                      const QPixmap &end)
{
    // The whole row is one button. Its labels are made transparent to the mouse below, so a press
    // anywhere on the row reaches the button.
    auto *row = new QPushButton(parent);
    row->setObjectName(name);
    ui::setRole(row, "sheetRow");
    row->setCursor(Qt::PointingHandCursor);
    // Screen readers get all lines as one name, joined with spaces.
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
        auto *label = new ui::WrapLabel(lines[i], row);
        ui::setRole(label, i == 0 ? "strong" : "muted");
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
    auto *mark = new QLabel(row);
    mark->setPixmap(end);
    layout->addWidget(mark);
    // Repeats the mouse transparency for every label child, including the picture and the end
    // mark, which the loop above does not cover.
    for (QLabel *l : row->findChildren<QLabel *>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // At least 56 px, or 18 px per line plus 20. Two lines give 56 and three give 74.
    row->setMinimumHeight(std::max(56, int(lines.size()) * 18 + 20));
    return row;
}

// The close button closes the given sheet. addSign puts a green plus before the title, and an
// empty subtitle adds no second line.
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

// Paints the rows of a sheet (model/view: a long list of accounts builds no widget per row): the
// logo, the lines (the first in bold, the others muted) and a mark at the end.
class SheetRowPainter final : public ui::CardPainter {
public:
    // The defaults are the saved-accounts sheet's look, since that sheet passes {}. The add sheet
    // overrides every field.
    struct Look {
        int logoSize = 40;
        // A logo that cannot be loaded: the muted bank sign (saved accounts) or the logo's own
        // placeholder (BankAccountField::logo, the fixed banks).
        bool plainSignWhenMissing = true;
        bool markedFill = false; // the marked row on the success colour
        const char *unmarkedIcon = "check-circle";
        ui::IconTone unmarkedTone = ui::IconTone::Faint;
    };

    SheetRowPainter(QList<BankAccountField::SheetRow> rows, Look look) : m_rows(std::move(rows)), m_look(look) {}
    void setWidget(const QWidget *widget) { m_widget = widget; }

    // The taller of the logo plus 16 and the text block plus 16. With a line spacing of 18, four
    // lines give 88 against 56 for a 40 px logo. An out-of-range row has no lines, so it gets the
    // logo height.
    int height(int row, int) const override
    {
        const int lines = int(m_rows.value(row).lines.size());
        return std::max(m_look.logoSize + 16, lines * lineSpacing() + 16);
    }

    void paint(QPainter *p, const QRect &rect, int row) const override
    {
        const BankAccountField::SheetRow &r = m_rows.at(row);
        // Only the add sheet sets markedFill, so only there is the marked bank filled in green.
        if (r.marked && m_look.markedFill) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(theme::success(), 1));
            p->setBrush(theme::successContainer());
            // The half-pixel inset puts the 1 px antialiased pen on pixel centres so the border is
            // not blurred or clipped.
            p->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            p->restore();
        }
        // The same 12 and 8 px padding as sheetRow, so painted rows and button rows line up.
        const QRect inner = rect.adjusted(12, 8, -12, -8);
        const int size = m_look.logoSize;
        p->drawPixmap(QRect(inner.left(), inner.center().y() - size / 2, size, size), logoOf(r.logo));
        const int markSize = 22;
        const QRect mark(inner.right() - markSize, inner.center().y() - markSize / 2, markSize, markSize);
        const bool checked = r.marked;
        // A marked row always gets the green check-circle. Other rows get the look's icon: a faint
        // check-circle for saved accounts, a muted plus for banks.
        ui::icon(checked ? "check-circle" : m_look.unmarkedIcon, checked ? ui::IconTone::Success : m_look.unmarkedTone)
            .paint(p, mark);

        // The text runs between the logo and the end mark, with 12 px of space on each side.
        const QRect text(inner.left() + size + 12, inner.top(), mark.left() - 12 - (inner.left() + size + 12),
                         inner.height());
        const QFont base = font();
        QFont bold = base;
        bold.setWeight(QFont::DemiBold);
        const int spacing = lineSpacing();
        // The lines are centred vertically; if they are taller than the row, max(0, …) starts them
        // at the top.
        int y = text.top() + std::max(0, (text.height() - int(r.lines.size()) * spacing) / 2);
        for (qsizetype i = 0; i < r.lines.size(); ++i) {
            p->setFont(i == 0 ? bold : base);
            p->setPen(i == 0 ? theme::strongText() : theme::mutedText());
            const QFontMetrics fm(p->font());
            // Each line is cut at its end to fit the width; the full text stays in the model text.
            p->drawText(QRect(text.left(), y, text.width(), spacing), int(Qt::AlignLeft | Qt::AlignVCenter),
                        fm.elidedText(r.lines[i], Qt::ElideRight, text.width()));
            y += spacing;
        }
    }

    Action action(int) const override { return {}; }
    QRect actionRect(const QRect &, int) const override { return {}; }
    // No row has its own action button; activating a row is picking it.
    bool activates(int) const override { return true; } // a row is the choice itself

private:
    // Uses the list's font once setWidget was called, and a default QFont before that.
    QFont font() const { return m_widget ? m_widget->font() : QFont(); }
    // Two extra pixels between lines; height() and paint() both use this spacing.
    int lineSpacing() const { return QFontMetrics(font()).lineSpacing() + 2; }

    // Each logo is drawn once and kept: a sheet of many accounts of a few banks draws few.
    const QPixmap &logoOf(const QString &path) const
    {
        auto it = m_logos.find(path);
        if (it == m_logos.end()) {
            // A logo is missing when its path is empty or the resource does not load. The cache
            // key is the path, so all missing logos share one entry.
            const bool missing = path.isEmpty() || QPixmap(QStringLiteral(":/") + path).isNull();
            const QPixmap image = missing && m_look.plainSignWhenMissing
                                      ? ui::iconPixmap("bank", m_look.logoSize, m_widget, ui::IconTone::Muted)
                                      : BankAccountField::logo(path, m_look.logoSize, m_widget);
            it = m_logos.insert(path, image);
        }
        return *it;
    }

    QList<BankAccountField::SheetRow> m_rows;
    Look m_look;
    const QWidget *m_widget = nullptr;
    mutable QHash<QString, QPixmap> m_logos;
};

// The rows of a sheet as a card list that picks a row by a click, Enter or Space; the marked row
// (else the first) is current. At most `visibleRows` rows high before it scrolls.
ui::CardList *sheetList(QWidget *parent, const QString &name, const QList<BankAccountField::SheetRow> &rows,
                        SheetRowPainter::Look look, int visibleRows)
{
    auto *model = new ui::CardModel(parent);
    // Each row's model text is its lines joined with commas.
    model->setText([rows](int row) { return rows.value(row).lines.join(QStringLiteral(", ")); });
    auto *painter = new SheetRowPainter(rows, look);
    auto *list = new ui::CardList(model, painter, parent);
    // The painter takes the list's font and device pixel ratio from this widget.
    painter->setWidget(list);
    list->setObjectName(name);
    list->setCardMargins(0, 4);
    model->setCount(int(rows.size()));
    int total = 0;
    int shown = 0;
    for (int i = 0; i < rows.size(); ++i) {
        // Each card is its painted height plus 8 px. The minimum height shows up to visibleRows
        // cards and the maximum shows all of them. For example, 10 rows of 56 with visibleRows 6
        // give 384 and 640 px, plus the frame.
        const int h = painter->height(i, 0) + 8;
        total += h;
        if (i < visibleRows)
            shown += h;
    }
    list->setMinimumHeight(shown + 2 * list->frameWidth());
    list->setMaximumHeight(total + 2 * list->frameWidth());
    // The current row is the first marked one, or row 0 if none is marked.
    int current = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].marked) {
            current = i;
            break;
        }
    }
    // An empty list gets no current index.
    if (!rows.isEmpty())
        list->setCurrentIndex(model->index(current));
    return list;
}

} // namespace

// Draws at the widget's device pixel ratio so the logo stays sharp, clipped to 8 px rounded
// corners. The image is scaled to fit while keeping its aspect ratio, then centred: a 200×100
// image at size 64 becomes 64×32 at y 16.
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
        // With no loadable image, the rounded square is filled and a green bank sign is drawn at
        // 65 % of the size: at 64 px, a 41 px sign offset by 11.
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
    // StrongFocus lets Tab reach the field so keyPressEvent can open it.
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
    m_title = new ui::ElidedLabel(1, this);
    m_title->setObjectName(QStringLiteral("bankTitle"));
    ui::setRole(m_title, "strong");
    m_account = new ui::ElidedLabel(1, this);
    m_account->setObjectName(QStringLiteral("bankAccountLine"));
    ui::setRole(m_account, "detail");
    m_hint = new ui::ElidedLabel(1, this);
    m_hint->setObjectName(QStringLiteral("bankHint"));
    ui::setRole(m_hint, "success");
    // A narrow field (125 px on the trust reversal screens) cuts the name and the number in the
    // middle, so the number's last digits stay in view; the whole of both is the field's tooltip.
    m_account->setElideMode(Qt::ElideMiddle);
    // The title and the account line pass mouse presses through to the frame, whose
    // mouseReleaseEvent opens the sheets.
    for (ui::ElidedLabel *label : {m_title, m_account})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_title);
    texts->addWidget(m_account);
    texts->addWidget(m_hint);
    row->addLayout(texts, 1);
    m_end = new QLabel(this);
    row->addWidget(m_end);
    // Before any account is applied, this shows the "Add … Account" prompt with a plus.
    refresh();
}

// The bank code picks the fixed bank whose name and logo are the last fallbacks, and the bank
// marked in the add sheet.
void BankAccountField::setBankNumber(const QString &code)
{
    m_bankNumber = code;
    refresh();
}

bool BankAccountField::hasAccount() const
{
    // Only a non-blank account name or number counts; a bank alone does not.
    return (m_accountName && !m_accountName->trimmed().isEmpty()) ||
           (m_accountNumber && !m_accountNumber->trimmed().isEmpty());
}

QString BankAccountField::titleText() const
{
    // The title is the first value present: account name, stored bank name, added bank name, fixed
    // bank name, then the add prompt.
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
    // Empty unless the number is present and non-empty; refresh then hides the line.
    return filled(m_accountNumber) ? QStringLiteral("Account: ") + *m_accountNumber : QString();
}

QString BankAccountField::hintText() const
{
    return hasAccount() ? QString() : QStringLiteral("Tap to add a %1 account").arg(kindWord(m_ledger).toLower());
}

void BankAccountField::refresh()
{
    QString logoPath;
    // The logo is the stored logo if non-empty, else the logo of an added account, else the fixed
    // bank's logo. It is drawn at 28 px in the 38 px box, or as a 22 px plain bank icon when there
    // is no path.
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
    // A name is cut in the middle like the number; the prompt to add an account reads from its
    // start.
    m_title->setElideMode(hasAccount() ? Qt::ElideMiddle : Qt::ElideRight);
    m_title->setFullText(title);
    m_account->setFullText(accountLine());
    m_account->setVisible(!accountLine().isEmpty());
    m_hint->setFullText(hintText());
    m_hint->setVisible(!hintText().isEmpty());
    // A drop-down arrow opens saved accounts; a green plus means the field will open the add
    // sheet.
    m_end->setPixmap(hasAccount() ? ui::iconPixmap("arrow-drop-down", 20, m_end)
                                  : ui::iconPixmap("add", 20, m_end, ui::IconTone::Success));
    setAccessibleName(QStringLiteral("Bank: ") + title);
    // trimmed() drops the trailing newline when the account line is empty.
    setToolTip(hasAccount() ? QStringList{title, accountLine()}.join(u'\n').trimmed() : QString());
}

void BankAccountField::apply(const ordered_json &account)
{
    // Each field is read under its camelCase or snake_case key. The bank code and the
    // added-account values are left as they were.
    m_bankName = bank_accounts::field(account, "bankName", "bank_name");
    m_bankLogo = bank_accounts::field(account, "bankLogo", "bank_logo");
    m_accountName = bank_accounts::field(account, "accountName", "account_name");
    m_accountNumber = bank_accounts::field(account, "accountNumber", "account_number");
    m_branchCode = bank_accounts::field(account, "branchCode", "branch_code");
    refresh();
}

void BankAccountField::load()
{
    // Starts a load in the background unless one is already running.
    if (!m_loading)
        ui::launch(loadAccounts());
}

QCoro::Task<void> BankAccountField::loadAccounts()
{
    // Also guarded here, because showSavedAccounts calls this directly, not through load().
    if (m_loading)
        co_return;
    m_loading = true;
    QPointer<BankAccountField> self(this);
    // The number shown when the load starts decides which loaded account is applied afterwards.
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
    // Cleared before the result is checked, so a load that yields nothing can be started again.
    m_loading = false;
    if (!merged)
        co_return;
    m_saved = *merged;
    // The merged list is written back to the ledger's store for this user.
    bank_accounts::storeMerged(m_ledger, m_saved, m_userId);
    if (m_saved.isEmpty())
        co_return;
    // The account with the number that was shown is kept; otherwise the first loaded account is
    // applied. If three accounts load and the third has the shown number, the third is applied.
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
    // Does nothing while the field is posting or while a load or a details page it started is
    // still open.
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
    // Keeps activate from opening a second sheet during the load. If a load is already running,
    // the sheet opens on whatever m_saved holds now.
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
    // The sheet takes at most 70 % of the height, and the list shows six rows before it scrolls.
    sheet->setMaxHeightFactor(0.7);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(4);
    column->addWidget(sheetHeader(content, QStringLiteral("Select %1 Account").arg(kind), QString(), sheet, false));
    column->addWidget(ui::divider(content));
    // The list is taken now: a load that ends while the sheet is open changes no row.
    const QList<ordered_json> accounts = m_saved;
    ui::CardList *list = nullptr;
    if (accounts.isEmpty()) {
        auto *none = new QLabel(m_ledger == posting::Ledger::Trust ? QStringLiteral("No trust accounts saved yet.")
                                                                   : QStringLiteral("No Business accounts saved yet."),
                                content);
        none->setObjectName(QStringLiteral("noSavedAccounts"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(48);
        column->addWidget(none);
    } else {
        list = sheetList(content, QStringLiteral("savedAccounts"), accountRows(), {}, 6);
        connect(list, &ui::CardList::cardActivated, this,
                [this, accounts, sheet = QPointer<ui::BottomSheet>(sheet)](int row) {
                    // Rows index the copy taken above, so an out-of-range row is ignored.
                    if (row < 0 || row >= accounts.size())
                        return;
                    // pick both shows the account and stores it as the ledger's choice.
                    pick(accounts[row]);
                    if (sheet)
                        sheet->close();
                });
        column->addWidget(list, 1);
    }
    column->addWidget(ui::divider(content));
    // The second line says "trust" in lower case for the Trust ledger and "Business" otherwise.
    QPushButton *add =
        sheetRow(content, QStringLiteral("addAccountRow"), ui::iconPixmap("add", 28, this, ui::IconTone::Success),
                 {QStringLiteral("Add %1 Account").arg(kind),
                  QStringLiteral("Register another %1 bank account")
                      .arg(m_ledger == posting::Ledger::Trust ? QStringLiteral("trust") : kind)},
                 QPixmap());
    // The saved-accounts sheet is closed before the add sheet opens, so only one sheet is open at
    // a time.
    connect(add, &QPushButton::clicked, this, [this, sheet = QPointer<ui::BottomSheet>(sheet)] {
        if (sheet)
            sheet->close();
        showAddSheet();
    });
    column->addWidget(add);
    // The sheet focuses its content on opening and on every resize: the list, or the add entry.
    content->setFocusProxy(list ? static_cast<QWidget *>(list) : add);
    sheet->setContent(content);
    sheet->open();
}

QList<BankAccountField::SheetRow> BankAccountField::accountRows() const
{
    const QString kind = kindWord(m_ledger);
    // The bank code of the first saved account with the number shown.
    std::optional<QString> firstCode;
    // With no number shown, firstCode stays empty and no row is marked.
    if (m_accountNumber) {
        for (const ordered_json &a : std::as_const(m_saved)) {
            if (bank_accounts::fieldText(a, "accountNumber", "account_number") == *m_accountNumber) {
                firstCode = bank_accounts::field(a, "bankCode", "bank_code").value_or(QString());
                break;
            }
        }
    }
    QList<SheetRow> rows;
    rows.reserve(m_saved.size());
    bool markedOne = false;
    for (const ordered_json &a : std::as_const(m_saved)) {
        const QString bankName = bank_accounts::fieldText(a, "bankName", "bank_name");
        const std::optional<QString> name = bank_accounts::field(a, "accountName", "account_name");
        // An account with no name is called "Trust Account" or "Business Account".
        const QString accountName = name.value_or(QStringLiteral("%1 Account").arg(kind));
        const QString number = bank_accounts::fieldText(a, "accountNumber", "account_number");
        const QString branch = bank_accounts::fieldText(a, "branchCode", "branch_code");
        const QString code = bank_accounts::fieldText(a, "bankCode", "bank_code");
        SheetRow row;
        row.logo = bank_accounts::fieldText(a, "bankLogo", "bank_logo");
        // The first line is the bank name, or the account name when there is no bank name.
        row.lines = {bankName.isEmpty() ? accountName : bankName, accountName};
        if (!number.isEmpty())
            row.lines << QStringLiteral("Account: ") + number;
        if (!branch.isEmpty())
            row.lines << QStringLiteral("Branch: ") + branch;
        // Of several accounts with the number shown and the first one's bank code, the first.
        row.marked = !markedOne && m_accountNumber && number == *m_accountNumber && firstCode &&
                     (firstCode->isEmpty() || code == *firstCode);
        markedOne = markedOne || row.marked;
        rows.append(std::move(row));
    }
    return rows;
}

QList<BankAccountField::SheetRow> BankAccountField::bankRows() const
{
    QList<SheetRow> rows;
    // A fixed bank is marked when its code is the field's bank code.
    for (const bank_accounts::Bank &bank : bank_accounts::fixedBanks(m_ledger))
        rows.append({bank.logo, {bank.name, QStringLiteral("Account code: ") + bank.code}, bank.code == m_bankNumber});
    return rows;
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
    SheetRowPainter::Look look;
    // The add sheet uses larger logos, the logo's own placeholder, a green fill on the marked bank
    // and a muted plus on the others.
    look.logoSize = 44;
    look.plainSignWhenMissing = false;
    look.markedFill = true;
    look.unmarkedIcon = "add";
    look.unmarkedTone = ui::IconTone::Muted;
    const QList<bank_accounts::Bank> banks = bank_accounts::fixedBanks(m_ledger);
    // visibleRows is the number of banks, so the list's minimum height fits them all, within the
    // sheet's 75 % limit.
    ui::CardList *list = sheetList(content, QStringLiteral("banks"), bankRows(), look, int(banks.size()));
    connect(list, &ui::CardList::cardActivated, this, [this, banks, sheet = QPointer<ui::BottomSheet>(sheet)](int row) {
        if (row < 0 || row >= banks.size())
            return;
        if (sheet)
            sheet->close();
        // The sheet closes first, then the details page is pushed.
        ui::launch(openDetails(banks[row]));
    });
    column->addWidget(list, 1);
    content->setFocusProxy(list);
    sheet->setContent(content);
    sheet->open();
}

QCoro::Task<void> BankAccountField::openDetails(bank_accounts::Bank bank)
{
    QPointer<BankAccountField> self(this);
    Navigator *nav = Navigator::of(this);
    // Without a navigator, no page can be pushed and nothing happens.
    if (!nav)
        co_return;
    // The page is filled with the current account only when the chosen bank is the field's own;
    // another bank starts empty.
    const bool same = bank.code == m_bankNumber;
    auto *page = AccountDetailsPage::create(m_ledger, m_userId, m_lawFirm ? m_lawFirm() : QString(), bank.code,
                                            bank.name, bank.logo, same ? m_accountName : std::nullopt,
                                            same ? m_accountNumber : std::nullopt, same ? m_branchCode : std::nullopt);
    // A save that ends after the page was left still shows here: the account is saved.
    page->setLateSaveReceiver(this, [self](const QVariantMap &account) {
        if (!self)
            return;
        self->applyAdded(account);
        ui::showMessage(self, bank_accounts::detailsTexts(self->m_ledger).saved, 4000, ui::MessageTone::Success);
    });
    // Blocks activate while the page is open and cleared once it returns. A destroyed field
    // returns before that.
    m_busy = true;
    auto waiting = nav->pushForResult(page);
    const QVariant result = co_await std::move(waiting);
    if (!self)
        co_return;
    m_busy = false;
    const QVariantMap map = result.toMap();
    // Cancel or back gives an empty map and leaves the field unchanged.
    if (!map.isEmpty())
        applyAdded(map);
}

void BankAccountField::applyAdded(const QVariantMap &account)
{
    auto text = [&account](const char *key) { return account.value(QString::fromLatin1(key)).toString(); };
    // Sets the bank code, so the add sheet marks this bank and openDetails fills the page again.
    // The signal then passes the new code on.
    m_bankNumber = text("bankCode");
    m_addedBankName = text("bankName");
    m_addedBankLogo = text("bankLogo");
    m_accountName = text("accountName");
    m_accountNumber = text("accountNumber");
    m_branchCode = text("branchCode");
    refresh();
    emit bankNumberChanged(m_bankNumber);
}

void BankAccountField::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A narrow field (125 px on the trust reversal screens) leaves its texts the logo's room, so
    // the name and the account number's end can be read; the tooltip names both whole.
    m_logo->setVisible(event->size().width() >= kLogoFromWidth);
}

void BankAccountField::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Opens on the release of any mouse button.
    activate();
}

void BankAccountField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Return, Enter and Space open the field like a click; other keys go to QFrame.
        activate();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
