/*
 * Lays out the balances listing: a filter panel (From, To, Edate, the account type chips, and any
 * field and buttons a screen adds) above a state panel, with a page bar below. The state panel's
 * content holds a "Creating PDF..." card, an optional summary and the accounts area. Everything
 * reads from one BalancesListingState, whose changed signal drives refresh. Refresh updates the
 * filter controls and shows one of the placeholder rows, the table or the cards. It rebuilds the
 * page's places only when the report, the page number or the narrow form has changed. Table rows
 * and cards map back to places, so activating an account emits its acno, and the state's scroll
 * signals move the outer scroll area and the table.
 */
#include "enquiries/balances_listing_view.h"

#include "core/platform/platform.h"
#include "core/ui/busy_button.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/card_list.h"
#include "core/ui/choice_chips.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/page_bar.h"
#include "core/ui/record_table.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "enquiries/balances_listing_rows.h"
#include "enquiries/services/balances_listing_state.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Static placeholder rows while a reload runs: twelve bars 42 pixels high, alternately white
// and light grey, in a wide window; six grey blocks 130 pixels high in a narrow one.
class PlaceholderRows : public QWidget {
public:
    explicit PlaceholderRows(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("placeholderRows")); }
    void setNarrow(bool narrow)
    {
        m_narrow = narrow;
        updateGeometry();
        update();
    }
    // The hint is the full height of the drawing: narrow gives 6 × 138 = 828 pixels (each
    // 130-pixel block in a 138-pixel stride), wide gives 12 × 42 = 504.
    QSize sizeHint() const override { return QSize(200, m_narrow ? 6 * 138 : 12 * 42); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_narrow) {
            p.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < 6; ++i) {
                p.setPen(Qt::NoPen);
                p.setBrush(theme::shimmerSoft());
                // Block i starts 4 pixels into its 138-pixel stride, leaving 4 pixels of gap above
                // and below each 130-pixel block.
                p.drawRoundedRect(QRectF(0, i * 138 + 4, width(), 130), 10, 10);
            }
            return;
        }
        for (int i = 0; i < 12; ++i)
            p.fillRect(QRect(0, i * 42, width(), 42), i % 2 ? theme::fill() : theme::surface());
    }

private:
    bool m_narrow = false;
};

// Sets the input hints on the box's edit and returns that edit, so the constructor configures it
// in the same expression that connects it.
QLineEdit *rangeEdit(ui::FieldBox *box)
{
    QLineEdit *edit = box->edit();
    edit->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    return edit;
}

} // namespace

BalancesFilterPanel::BalancesFilterPanel(const BalancesListingState &state, QWidget *parent)
    : QFrame(parent), m_state(state)
{
    setObjectName(QStringLiteral("filterPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *mark = new QLabel(this);
    mark->setPixmap(ui::iconPixmap("filter", 22, mark, ui::IconTone::Primary));
    head->addWidget(mark, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("Balances Enquiry"), this);
    ui::setRole(title, "strong");
    auto *line = new QLabel(QStringLiteral("Select the account range and date"), this);
    ui::setRole(line, "muted");
    titles->addWidget(title);
    titles->addWidget(line);
    head->addLayout(titles, 1);
    // The ring shows only while the state is not idle (see refresh).
    m_ring = new ui::ProgressRing(this, 18);
    m_ring->setObjectName(QStringLiteral("filterSpinner"));
    head->addWidget(m_ring, 0, Qt::AlignVCenter);
    column->addLayout(head);

    m_from = ui::FieldBox::withLineEdit(QStringLiteral("fromAccount"), QStringLiteral("From"), QString(), this);
    m_to = ui::FieldBox::withLineEdit(QStringLiteral("toAccount"), QStringLiteral("To"), QString(), this);
    m_edate = new ui::CaptionedDateButton(QStringLiteral("Edate"), this);
    m_edate->setObjectName(QStringLiteral("edate"));
    m_edate->setSeparator(u'/');
    QList<ui::Choice> choices;
    // One chip is made for each of the settings' type buttons. The chip's value, not its label, is
    // what is matched when refresh passes the state's account type to setCurrent.
    for (const BalancesListingSettings::TypeButton &b : state.settings().typeButtons)
        choices.append({b.label, b.value});
    m_types = new ui::ChoiceChips(choices, ui::ChoiceLook::TypeButtons, this);
    m_types->setObjectName(QStringLiteral("accountTypes"));
    m_types->setTickOnCurrent(state.settings().tickSelectedType);

    // textEdited fires only for the user's typing and not for setText, so refresh writing the
    // state's text back into the edits does not feed back into the state.
    connect(rangeEdit(m_from), &QLineEdit::textEdited, this, &BalancesFilterPanel::fromEdited);
    connect(rangeEdit(m_to), &QLineEdit::textEdited, this, &BalancesFilterPanel::toEdited);
    // Enter in either range edit raises the same enterPressed signal.
    for (QLineEdit *edit : {fromEdit(), toEdit()})
        connect(edit, &QLineEdit::returnPressed, this, &BalancesFilterPanel::enterPressed);
    connect(m_edate, &QPushButton::clicked, this, &BalancesFilterPanel::edateClicked);
    connect(m_types, &ui::ChoiceChips::chosen, this, &BalancesFilterPanel::typeChosen);

    // The grid must exist before place() fills it. Refresh runs last, to load the controls from
    // the state.
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(8);
    column->addLayout(m_grid);
    place();
    refresh();
}

QLineEdit *BalancesFilterPanel::fromEdit() const
{
    return m_from->edit();
}

QLineEdit *BalancesFilterPanel::toEdit() const
{
    return m_to->edit();
}

// The field is reparented into the panel. In the buttons row, the first button takes the spare
// width (stretch 1) and the others keep their natural widths. place() then rebuilds the grid with
// the new widgets.
void BalancesFilterPanel::addControls(QWidget *field, QList<QWidget *> buttons)
{
    m_field = field;
    m_field->setParent(this);
    m_buttons = new QWidget(this);
    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget *b : buttons)
        row->addWidget(b, b == buttons.first() ? 1 : 0);
    place();
}

void BalancesFilterPanel::setNarrow(bool narrow)
{
    // A repeated call with the same value leaves the labels and the grid untouched.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    m_from->setLabel(narrow ? QStringLiteral("From account") : QStringLiteral("From"));
    m_to->setLabel(narrow ? QStringLiteral("To account") : QStringLiteral("To"));
    // resizeEvent tracks the one-line choice only in the wide form, so it is recomputed here for
    // the current width before place() uses it.
    m_oneLine = width() >= oneLineWidth();
    place();
}

namespace {
constexpr int kWideField = 150; // From, To and Edate in a wide form
constexpr int kWideScreenField = 120;
} // namespace

// The width of the first line's fields. With a 10-pixel gap: 3 × 150 + 2 × 10 = 470 pixels, or 470
// + 120 + 10 = 600 pixels with a screen's field.
int BalancesFilterPanel::fieldsWidth() const
{
    const int gap = m_grid->horizontalSpacing();
    return 3 * kWideField + 2 * gap + (m_field ? kWideScreenField + gap : 0);
}

// The chips at full width, plus a gap and the buttons' preferred width when a screen has added
// buttons.
int BalancesFilterPanel::choicesWidth() const
{
    const int gap = m_grid->horizontalSpacing();
    return m_types->fullWidth() + (m_buttons ? gap + m_buttons->sizeHint().width() : 0);
}

// Everything on one line. For example, with 14-pixel margins, no field, no buttons and chips 300
// pixels wide: 28 + 470 + 10 + 300 = 808 pixels.
int BalancesFilterPanel::oneLineWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    return margins.left() + margins.right() + fieldsWidth() + m_grid->horizontalSpacing() + choicesWidth();
}

QSize BalancesFilterPanel::minimumSizeHint() const
{
    QSize least = QFrame::minimumSizeHint();
    // A wide form may always fall back on two lines: the one line's width is no minimum.
    if (!m_narrow) {
        const QMargins margins = layout()->contentsMargins();
        // With the same numbers the least width is 28 + max(470, 300) = 498. The narrow form keeps
        // the frame's own minimum.
        least.setWidth(margins.left() + margins.right() + std::max(fieldsWidth(), choicesWidth()));
    }
    return least;
}

void BalancesFilterPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const bool oneLine = width() >= oneLineWidth();
    // The grid is rebuilt only when the width crosses the one-line threshold in the wide form, not
    // on every resize.
    if (!m_narrow && oneLine != m_oneLine) {
        m_oneLine = oneLine;
        place();
    }
}

void BalancesFilterPanel::place()
{
    // Deleting the taken items frees the layout items, including a second-line box layout from an
    // earlier pass. The widgets stay children of the panel and are added again below.
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    // Columns used by an earlier arrangement keep their stretch and minimum width until reset. The
    // wide form uses at most six columns, so resetting eight clears them all.
    for (int c = 0; c < 8; ++c) {
        m_grid->setColumnStretch(c, 0);
        m_grid->setColumnMinimumWidth(c, 0);
    }
    QList<QWidget *> fixed{m_from, m_to, m_edate};
    for (QWidget *w : fixed)
        w->setFixedWidth(QWIDGETSIZE_MAX), w->setMinimumWidth(0);
    if (!m_narrow) {
        // From, To, Edate (150 each) and the screen's field (120); then, on the same line when
        // there is room, else on a second one, the type buttons sharing the rest and the
        // screen's buttons.
        int c = 0;
        for (QWidget *w : fixed) {
            w->setFixedWidth(kWideField);
            m_grid->addWidget(w, 0, c++, Qt::AlignBottom);
        }
        if (m_field) {
            m_field->setFixedWidth(kWideScreenField);
            m_grid->addWidget(m_field, 0, c++, Qt::AlignBottom);
        }
        if (m_oneLine) {
            m_grid->addWidget(m_types, 0, c, Qt::AlignBottom);
            // The chips' column takes all the spare width; the buttons' column after it keeps its
            // natural width.
            m_grid->setColumnStretch(c++, 1);
            if (m_buttons)
                m_grid->addWidget(m_buttons, 0, c, Qt::AlignBottom);
            return;
        }
        m_grid->setColumnStretch(c, 1); // the fields keep their widths, to the left
        auto *second = new QHBoxLayout;
        second->setSpacing(m_grid->horizontalSpacing());
        second->addWidget(m_types, 1, Qt::AlignBottom);
        if (m_buttons)
            second->addWidget(m_buttons, 0, Qt::AlignBottom);
        // The second line spans c + 1 columns, the empty stretch column included, so the chips can
        // use the panel's whole width.
        m_grid->addLayout(second, 1, 0, 1, c + 1);
        return;
    }
    if (!m_field) {
        // From account, To account and Edate in equal shares; the type buttons below.
        for (int c = 0; c < 3; ++c) {
            m_grid->addWidget(fixed[c], 0, c, Qt::AlignBottom);
            m_grid->setColumnStretch(c, 1);
        }
        m_grid->addWidget(m_types, 1, 0, 1, 3);
        return;
    }
    // Narrow with a screen field: the field's width limits are lifted (the wide form fixed it at
    // 120). From and To share row 0, and the Edate, the field, the chips and the buttons each take
    // a full row below.
    m_field->setMinimumWidth(0);
    m_field->setMaximumWidth(QWIDGETSIZE_MAX);
    m_grid->addWidget(m_from, 0, 0);
    m_grid->addWidget(m_to, 0, 1);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_edate, 1, 0, 1, 2);
    m_grid->addWidget(m_field, 2, 0, 1, 2);
    m_grid->addWidget(m_types, 3, 0, 1, 2);
    if (m_buttons)
        m_grid->addWidget(m_buttons, 4, 0, 1, 2);
}

void BalancesFilterPanel::refresh()
{
    // The text is set only when it differs, because setText moves the cursor to the end and would
    // disturb the user while typing.
    if (fromEdit()->text() != m_state.fromText())
        fromEdit()->setText(m_state.fromText());
    if (toEdit()->text() != m_state.toText())
        toEdit()->setText(m_state.toText());
    m_edate->setDate(m_state.edate());
    m_types->setCurrent(m_state.accountType());
    m_types->setBusy(m_state.isLoading());
    // All four inputs are disabled while the state is loading or busy with a document, and the
    // ring shows in their place.
    const bool idle = m_state.isIdle();
    for (QWidget *w : {static_cast<QWidget *>(m_from), static_cast<QWidget *>(m_to), static_cast<QWidget *>(m_edate),
                       static_cast<QWidget *>(m_types)})
        w->setEnabled(idle);
    m_ring->setVisible(!idle);
}

BalancesListingView::BalancesListingView(BalancesListingState *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("balancesListing"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(10);

    // The panel reads the state through a const reference; edits go back to the state only through
    // the signals connected below.
    m_filters = new BalancesFilterPanel(*state, this);
    column->addWidget(m_filters);
    connect(m_filters, &BalancesFilterPanel::fromEdited, state, &BalancesListingState::setFromText);
    connect(m_filters, &BalancesFilterPanel::toEdited, state, &BalancesListingState::setToText);
    connect(m_filters, &BalancesFilterPanel::enterPressed, state, &BalancesListingState::enterPressed);

    // The content is handed to the state panel below. setSummary later inserts into this same
    // vertical layout.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("balancesContent"));
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);

    m_creating = new QFrame(content);
    m_creating->setObjectName(QStringLiteral("summaryCard"));
    auto *creatingRow = new QHBoxLayout(m_creating);
    creatingRow->setContentsMargins(14, 10, 14, 10);
    creatingRow->addWidget(new ui::ProgressRing(m_creating, 18));
    auto *creatingText = new QLabel(QStringLiteral("Creating PDF..."), m_creating);
    creatingText->setObjectName(QStringLiteral("creatingPdf"));
    creatingRow->addWidget(creatingText, 1);
    inner->addWidget(m_creating);

    // One of the three shows (hidden ones take no room, so the page is as tall as what shows).
    m_accounts = new QWidget(content);
    auto *accounts = new QVBoxLayout(m_accounts);
    accounts->setContentsMargins(0, 0, 0, 0);
    m_table = new ui::RecordTable(m_accounts);
    m_table->setObjectName(QStringLiteral("balancesTable"));
    // 42 pixels is also the height of the placeholder bars, so the table takes the placeholders'
    // place without a jump.
    m_table->setRowHeight(42);
    m_table->setAlternatingRows(true);
    m_table->setActivateOnClick(true);
    m_table->setFitToContents(true);
    m_table->setMinimumTableWidth(balances_rows::tableWidth(state->settings()));
    accounts->addWidget(m_table);
    m_cardModel = new ui::CardModel(this);
    // The painter keeps a pointer to m_page, so every paint uses whatever page refreshAccounts
    // stored there last.
    m_cards = new ui::CardList(m_cardModel, new balances_rows::CardPainter(state->settings(), &m_page), m_accounts);
    m_cards->setObjectName(QStringLiteral("balancesCards"));
    m_cards->setFitToContents(true);
    accounts->addWidget(m_cards);
    // A reload over the report on show tells how far it has come above the placeholder rows.
    m_progress = new QLabel(m_accounts);
    m_progress->setObjectName(QStringLiteral("loadingProgress"));
    ui::setRole(m_progress, "muted");
    accounts->addWidget(m_progress);
    m_shimmer = new PlaceholderRows(m_accounts);
    accounts->addWidget(m_shimmer);
    inner->addWidget(m_accounts);
    // The stretch keeps the cards and the table against the top when the content is shorter than
    // the panel.
    inner->addStretch(1);

    m_panel = new ui::StatePanel(content, this);
    ui::StatePanel::Look look;
    look.placement = Qt::AlignTop;
    look.failure = ui::StatePanel::FailureForm::Banner;
    m_panel->setLook(look);
    m_panel->setLoadingMessage({.text = QStringLiteral("Loading balances...")});
    m_panel->setFailureMessage({.icon = QStringLiteral("warning")});
    column->addWidget(m_panel, 1);

    m_pageBar = new ui::PageBar(QString(), this);
    m_pageBar->setForm({.text = ui::PageBar::Text::Page, .firstAndLast = false});
    column->addWidget(m_pageBar);

    // The page bar's qint64 page number is narrowed to int for the state.
    connect(m_pageBar, &ui::PageBar::pageRequested, state, [state](qint64 page) { state->goToPage(int(page)); });
    // Table rows exist only for Account and Gap places, so m_tableSlots maps a row back to its
    // place; an unmapped row gives -1. Cards map one to one onto places, so the card row is passed
    // as it is.
    connect(m_table, &ui::RecordTable::activated, this, [this](int row) { openSlot(m_tableSlots.value(row, -1)); });
    connect(m_cards, &ui::CardList::cardActivated, this, [this](int row) { openSlot(row); });
    m_cardModel->setText([this](int row) { return cardText(row); });
    connect(state, &BalancesListingState::changed, this, &BalancesListingView::refresh);
    connect(state, &BalancesListingState::scrollToTop, this, &BalancesListingView::scrollToTop);
    connect(state, &BalancesListingState::scrollToLeft, this, &BalancesListingView::scrollToLeft);
    // Shows the state as it stands at construction.
    refresh();
}

void BalancesListingView::setSummary(QWidget *summary)
{
    m_summary = summary;
    auto *inner = static_cast<QVBoxLayout *>(m_panel->content()->layout());
    // Index 1 puts the summary after the "Creating PDF..." card and before the accounts area.
    // Refresh then sets its visibility from the loaded report.
    inner->insertWidget(1, summary);
    refresh();
}

void BalancesListingView::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    m_filters->setNarrow(narrow);
    // m_shimmer is always the PlaceholderRows made in the constructor, so the cast holds.
    static_cast<PlaceholderRows *>(m_shimmer)->setNarrow(narrow);
    refresh();
}

QString BalancesListingView::cardText(int row) const
{
    // Without a loaded report there is no card text.
    if (!m_page.loaded)
        return QString();
    // A temporary painter over the current page gives the same text the card list paints.
    return balances_rows::CardPainter(m_state->settings(), &m_page).text(row);
}

QStringList BalancesListingView::cardTexts() const
{
    QStringList out;
    for (int i = 0; i < m_page.places.size(); ++i)
        out << cardText(i);
    return out;
}

void BalancesListingView::openSlot(int slot)
{
    const balances_rows::Slot s = m_page.places.value(slot);
    // A -1 from an unmapped table row stops at slot < 0. value() would give a default Slot of kind
    // Account for it. Gap, None and GrandTotal places open nothing.
    if (slot < 0 || s.kind != balances_rows::Slot::Kind::Account || !m_page.loaded)
        return;
    emit accountOpened(m_page.loaded->report.accounts.at(s.index).acno);
}

void BalancesListingView::refresh()
{
    m_filters->refresh();
    const std::shared_ptr<const LoadedBalances> loaded = m_state->loaded();
    const bool loading = m_state->isLoading();
    // An error made only of whitespace counts as no error.
    const QString error = m_state->error().trimmed().isEmpty() ? QString() : m_state->error();
    const QString progress =
        m_state->progressText().isEmpty() ? QStringLiteral("Loading balances...") : m_state->progressText();
    m_panel->setLoadingMessage({.text = progress});
    // The full loading panel shows only while nothing is loaded. A reload over a shown report uses
    // the placeholder rows instead.
    m_panel->setState(loading && !loaded, error.isEmpty() ? std::nullopt : std::optional<QString>(error), true);
    m_creating->setVisible(m_state->isDocumentBusy());
    if (m_summary)
        m_summary->setVisible(bool(loaded));

    // Loaded and loading: the progress text and placeholder rows. Loaded and idle: the table in a
    // wide window or the cards in a narrow one. Nothing loaded: the whole accounts area is hidden.
    m_shimmer->setVisible(loaded && loading);
    m_progress->setText(progress);
    m_progress->setVisible(loaded && loading);
    m_table->setVisible(loaded && !loading && !m_narrow);
    m_cards->setVisible(loaded && !loading && m_narrow);
    m_accounts->setVisible(bool(loaded));
    refreshAccounts();
    // Without a report, the page bar counts 0 accounts.
    m_pageBar->setPages(m_state->page(), m_state->totalPages(), loaded ? loaded->report.accounts.size() : 0);
}

void BalancesListingView::refreshAccounts()
{
    const std::shared_ptr<const LoadedBalances> loaded = m_state->loaded();
    // Nothing is rebuilt while the same report, page number and narrow form are already shown.
    if (loaded == m_page.loaded && m_state->page() == m_page.number && m_shownNarrow == m_narrow)
        return;
    const bool newReport = loaded != m_page.loaded;
    m_shownNarrow = m_narrow;
    m_page = balances_rows::page(loaded, m_state->pageRange(), m_state->page(), m_state->isLastPage());
    // Only Account and Gap places become table rows; the grand total goes into the pinned row
    // below.
    m_tableSlots.clear();
    for (int i = 0; i < m_page.places.size(); ++i) {
        const auto kind = m_page.places[i].kind;
        if (kind == balances_rows::Slot::Kind::Account || kind == balances_rows::Slot::Kind::Gap)
            m_tableSlots.append(i);
    }
    if (!loaded) {
        // With no report the cards, the records and the pinned rows are all emptied.
        m_cardModel->setCount(0);
        m_table->setRecords({});
        m_table->setPinnedRows({}, {});
        return;
    }
    // The columns depend on the report's account type, so they are set only for a new report or
    // when the table has none yet.
    if (newReport || m_table->columns().isEmpty())
        m_table->setColumns(balances_rows::columns(m_state->settings(), loaded->accountType));
    m_table->setRecords(balances_rows::records(m_page, m_state->settings()));
    m_table->setPinnedRows({}, balances_rows::grandTotal(m_page, m_state->settings()));
    m_cardModel->setCount(int(m_page.places.size()));
    // The card list is laid out again after the count changes, so it fits its new contents.
    m_cards->relayout();
}

void BalancesListingView::scrollToTop()
{
    // The scroll area comes from setScrollArea; until then there is nothing to scroll.
    if (!m_scroll)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // With reduced motion the page jumps to the top. Otherwise it slides there over 200 ms, and
    // the animation, parented to the bar, deletes itself when it stops.
    if (platform::reducedMotion()) {
        bar->setValue(0);
        return;
    }
    auto *animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void BalancesListingView::scrollToLeft()
{
    // The table's horizontal scroll bars are found among its children and all set back to 0.
    for (QScrollBar *bar : m_table->findChildren<QScrollBar *>())
        if (bar->orientation() == Qt::Horizontal)
            bar->setValue(0);
}
