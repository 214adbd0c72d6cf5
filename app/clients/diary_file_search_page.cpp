/*
 * Runs the wizard's first page. An AccountSearch drives the client query through diaryFileSource,
 * and each change it signals rebuilds m_files, which both the card model's text and
 * FileCardPainter read by row. m_started keeps the StatePanel in its loading look until a search
 * has been asked for, by typing, by clearing, or by the remembered last account filling the field.
 * Activating a card remembers its account number and opens DiaryTypePage with the wizard context
 * and the file.
 */
#include "clients/diary_file_search_page.h"

#include "clients/diary_branch_pages.h"
#include "clients/diary_placeholder.h"
#include "core/clients/account_search.h"
#include "core/clients/client_api.h"
#include "core/ui/busy_action.h"
#include "core/ui/card_list.h"
#include "core/ui/elided_label.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/loading_placeholder.h"
#include "core/ui/state_panel.h"
#include "core/ui/theme.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <chrono>
#include <exception>

namespace {

// Every row has this height whatever the name's wrapping; paint() centres the content vertically
// inside it.
constexpr int kFileCardHeight = 84;

// The first 50 client files for the text, highest id first; at least 650 ms per search, so the
// placeholder never flickers.
QCoro::Task<AccountSearchAnswer> diaryFileSource(AccountSearchQuery query)
{
    // The timer starts before the request, so the request's own time counts toward the 650 ms: a
    // 200 ms request waits 450 ms more.
    QElapsedTimer shown;
    shown.start();
    // Always asks for page 1, so only the first query.limit files come back.
    auto asking = ClientApi::getClients(query.userId, query.limit, 1, query.text, query.sort, query.direction);
    ui::Outcome<ClientPage> outcome = co_await ui::attempt(std::move(asking));
    co_await ui::keepUpFor(shown, std::chrono::milliseconds(650));
    // A failure is rethrown only after the wait, so the error panel also appears no sooner than
    // 650 ms.
    if (!outcome)
        std::rethrow_exception(outcome.failure);
    co_return AccountSearchAnswer{.accounts = std::move(outcome.value->data), .total = outcome.value->total};
}

// A file card: a folder icon, the display name on at most two lines, the account number and the
// client type when not empty, and a chevron.
class FileCardPainter : public ui::CardPainter {
public:
    // Keeps a pointer to the page's m_files, so each paint reads the latest rebuild.
    explicit FileCardPainter(const QList<DiaryFile> *files) : m_files(files) {}

    int height(int, int) const override { return kFileCardHeight; }
    bool activates(int) const override { return true; }

    void paint(QPainter *p, const QRect &rect, int row) const override
    {
        // Rows outside the current files paint nothing.
        if (row < 0 || row >= m_files->size())
            return;
        const DiaryFile &file = (*m_files)[row];
        // A 42 x 42 icon box, 14 px from the left and centred vertically.
        const QRect icon(rect.left() + 14, rect.center().y() - 21, 42, 42);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(theme::iconBox());
        p->drawRoundedRect(icon, 10, 10);
        // Inset by 9 on each side, the 42 px box leaves 24 px, the pixmap's size.
        p->drawPixmap(icon.adjusted(9, 9, -9, -9), ui::iconPixmap("folder", 24, nullptr, ui::IconTone::Action));
        const QRect chevron(rect.right() - 30, rect.center().y() - 9, 18, 18);
        p->drawPixmap(chevron, ui::iconPixmap("chevron-right", 18, nullptr, ui::IconTone::Faint));
        const int left = icon.right() + 14;
        // The text gets the space between the icon and the chevron, minus a 10 px gap before the
        // chevron.
        const int width = chevron.left() - 10 - left;
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        QStringList details;
        if (!file.accountNumber.isEmpty())
            details << file.accountNumber;
        if (!file.clientType.isEmpty())
            details << file.clientType;
        // The name takes at most two lines; a name that would wrap to three is measured and drawn
        // as two.
        const int nameHeight = int(ui::wrapLines(file.displayName, bold, width, 2).size()) * boldMetrics.lineSpacing();
        const int lineHeight = QFontMetrics(QApplication::font()).height();
        // For example, a two-line name with a 20 px line spacing plus details 16 px high gives 58,
        // so the text starts 29 px above the centre.
        const int total = nameHeight + (details.isEmpty() ? 0 : lineHeight + 2);
        int y = rect.center().y() - total / 2;
        p->setFont(bold);
        p->setPen(theme::strongText());
        ui::drawWrappedText(p, QRect(left, y, width, nameHeight), file.displayName, 2);
        y += nameHeight + 2;
        if (!details.isEmpty()) {
            p->setFont(QApplication::font());
            p->setPen(theme::mutedText());
            // Account number and client type are joined with a bullet and cut with an ellipsis to
            // fit the width.
            p->drawText(QRect(left, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(QApplication::font())
                            .elidedText(details.join(QStringLiteral("  •  ")), Qt::ElideRight, width));
        }
        p->restore();
    }

private:
    const QList<DiaryFile> *m_files;
};

} // namespace

DiaryFileSearchPage::DiaryFileSearchPage(QString userId, QString lawFirm,
                                         std::function<void(const DiaryEntry &)> onSaved, QWidget *parent)
    : DiaryWizardPage(QStringLiteral("DiaryFileSearchPage"), QStringLiteral("Select File"),
                      {std::move(userId), std::move(lawFirm), std::move(onSaved)}, std::nullopt, parent)
{
    // this->userId() is used because the userId parameter was already moved into the base class.
    m_search = new AccountSearch(this->userId(),
                                 {.limit = 50,
                                  .sort = QStringLiteral("id"),
                                  .direction = QStringLiteral("desc"),
                                  .logLabel = QStringLiteral("Diary file search"),
                                  .keepResultsWhileTyping = true,
                                  .pauseMs = 400,
                                  .searchesEmptyText = true,
                                  .source = diaryFileSource},
                                 this);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("fileSearch"));
    m_field->setPlaceholderText(QStringLiteral("Search client or file..."));
    m_field->setMinimumHeight(42);
    m_field->addAction(ui::icon("search"), QLineEdit::LeadingPosition);
    m_clear = m_field->addAction(ui::icon("cancel"), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("clearSearch"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, &DiaryFileSearchPage::clearSearch);
    // Follows every text change, including setText() from the last account, so the clear button
    // shows whenever the field has text.
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_clear->setVisible(!text.isEmpty()); });
    // textEdited fires only for the user's own edits, so the programmatic fill in
    // _fillLastAccount() does not reach typed().
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_started = true;
        m_search->typed(text);
    });
    connect(m_field, &QLineEdit::returnPressed, m_search, &AccountSearch::searchNow);
    column()->addWidget(m_field);
    column()->addWidget(diaryHeading(QStringLiteral("CLIENTS / FILES"), this));

    m_model = new ui::CardModel(this);
    // Each row's text reads "name | account number"; rows out of range give an empty string.
    m_model->setText([this](int row) {
        return row >= 0 && row < m_files.size()
                   ? m_files[row].displayName + QStringLiteral(" | ") + m_files[row].accountNumber
                   : QString();
    });
    m_list = new ui::CardList(m_model, new FileCardPainter(&m_files), this);
    m_list->setObjectName(QStringLiteral("fileResults"));
    m_list->setFitToContents(true);
    connect(m_list, &ui::CardList::cardActivated, this, &DiaryFileSearchPage::_selectFile);
    m_panel = new ui::StatePanel(m_list, this);
    m_panel->setLook({.placement = Qt::AlignTop, .margins = {0, 0, 0, 0}, .largeHeading = false});
    m_panel->setLoadingWidget(makeDiaryPlaceholder(DiaryPlaceholderKind::File));
    m_panel->setFailureMessage({.icon = QStringLiteral("warning"),
                                .heading = QStringLiteral("Unable to load clients"),
                                .button = QStringLiteral("Retry")});
    m_panel->setEmptyMessage({.icon = QStringLiteral("search"), .heading = QStringLiteral("No clients found")});
    // Retry searches again for the field's current trimmed text.
    connect(m_panel, &ui::StatePanel::retryRequested, this, [this] { m_search->search(m_field->text().trimmed()); });
    column()->addWidget(m_panel);
    column()->addStretch(1);
    connect(m_search, &AccountSearch::changed, this, &DiaryFileSearchPage::_showResults);
    ui::setStartControl(this, m_field);
    // With m_started still false, the panel opens in its loading look while the last account is
    // read.
    _showResults();
    ui::launch(_fillLastAccount());
}

void DiaryFileSearchPage::clearSearch()
{
    // Marks the search as started, so a pending _fillLastAccount() no longer overwrites the field.
    m_started = true;
    m_field->clear();
    m_search->search(QString());
}

QCoro::Task<void> DiaryFileSearchPage::_fillLastAccount()
{
    QPointer<DiaryFileSearchPage> self(this);
    auto reading = m_search->lastAccount();
    const QString last = co_await std::move(reading);
    if (!self || m_started || !m_field->text().isEmpty())
        co_return; // the user has typed (or cleared) meanwhile
    m_started = true;
    // setText() does not fire textEdited, so the search for the remembered account is started
    // explicitly on the next line.
    m_field->setText(last);
    m_search->search(last);
}

void DiaryFileSearchPage::_showResults()
{
    // Rebuilt from scratch on every change of the search results, so the list never mixes old and
    // new rows.
    m_files.clear();
    for (const Client &client : m_search->results())
        m_files.append(DiaryFile::fromClient(client));
    m_model->setCount(int(m_files.size()));
    m_model->refresh();
    m_list->relayout();
    // Loading while no search has been asked for or one is running; the empty message shows only
    // when a search ended with no files.
    m_panel->setState(!m_started || m_search->isLoading(), m_search->errorText(), !m_files.isEmpty());
}

void DiaryFileSearchPage::_selectFile(int row)
{
    if (row < 0 || row >= m_files.size())
        return;
    // Copied before remember() and open(), so a later rebuild of m_files cannot change the file
    // handed on.
    const DiaryFile file = m_files[row];
    m_search->remember(file.accountNumber);
    open(new DiaryTypePage(context(), file));
}
