#pragma once

// The tap cards of the dashboards and menu pages, and the flowing grid they stand in.
//
//   auto *card = new OptionCard(CardIcon::Bank, QStringLiteral("Trust Transactions"),
//                               QStringLiteral("View and manage ..."), OptionCard::Style::Row);
//   connect(card, &OptionCard::tapped, this, [this] { ... });
//   auto *grid = new CardGrid(CardGrid::columnsForMenu, 18);
//   grid->addCard(card);                  // or grid->addCard(new ShortcutCardHint(label, card))

#include <QFrame>
#include <QIcon>
#include <QList>
#include <algorithm>
#include <functional>
#include <optional>

class QLabel;
class QVariantAnimation;
class QGraphicsDropShadowEffect;

enum class CardIcon {
    Receipt,
    Banknote,
    CrossedBanknote,
    Document,
    SplitArrows,
    Computer,
    TwoWayArrows,
    Bank,
    Wallet,
    Magnifier,
    OpenBook,
    OfficeBuilding,
    Spanner,
    Calendar,
    AdminShield,
    CheckList,
    CheckListOutlined,
    DateRange,
    BranchingTree,
    FileUpload,
    Outbox,
    Undo
};

// The name of the icon word's drawing in assets/icons/ (the icons are indicative, not exact).
QString cardIconName(CardIcon icon);
// The icon word's symbol in the brand blue.
QIcon cardIcon(CardIcon icon);
// The icon in a light grey rounded square of size x size pixels.
QLabel *cardIconBox(CardIcon icon, int size, QWidget *parent);

class OptionCard : public QFrame {
    Q_OBJECT
public:
    // Row: icon at the left, title over subtitle, an optional label box, a chevron.
    // Tile: icon over the centred title. Title and subtitle show at most two lines each.
    enum class Style { Row, Tile };

    OptionCard(CardIcon icon, QString title, QString subtitle, Style style, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitleText; }
    void setSubtitle(const QString &text, const QString &toolTip = QString());
    // A small outlined box between the text and the chevron; none hides it.
    void setLabel(std::optional<QString> label);
    std::optional<QString> label() const { return m_labelText; }
    // How hovering looks: lift (units the card rises), the shadow's blur at rest and on hover,
    // and the animation's length.
    void setHoverStyle(int liftUnits, int restElevation, int hoverElevation, int durationMs);
    // Space above and below the content (a tile with a key badge keeps less).
    void setVerticalPadding(int pixels);
    bool isHovered() const { return m_hovered; }

signals:
    void tapped();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHovered(bool hovered);
    void applyHover(qreal t);
    void elideTitle();

    QString m_title;
    QString m_subtitleText;
    Style m_style;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_subtitleLabel = nullptr;
    QLabel *m_labelBox = nullptr;
    std::optional<QString> m_labelText;
    bool m_hovered = false;
    bool m_pressed = false;
    int m_lift = 3;
    int m_restElevation = 1;
    int m_hoverElevation = 5;
    int m_padding = 12;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    QVariantAnimation *m_hoverAnimation = nullptr;
};

// Cards in a flowing grid: as many columns as the rule gives for the grid's own width, each card
// (width - (n - 1) * spacing) / n wide. A row is as high as its tallest card, or width / ratio
// when an aspect ratio is given. In a QScrollArea, keep the vertical scroll bar on
// (Qt::ScrollBarAlwaysOn; the style sheet draws nothing while there is nothing to scroll): the
// grid's height follows its width, and a bar that came and went would resize it without end.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    using ColumnRule = std::function<int(int availableWidth)>;
    using RatioRule = std::function<double(int availableWidth)>;
    using SpacingRule = std::function<int(int availableWidth)>;

    CardGrid(ColumnRule columns, int spacing, QWidget *parent = nullptr);

    void addCard(QWidget *card);
    // Width-to-height ratio of every card (none: the cards' own heights).
    void setAspectRatio(RatioRule ratio)
    {
        m_ratio = std::move(ratio);
        relayout();
    }
    // Column spacing that depends on the width; the row spacing stays as constructed.
    void setColumnSpacing(SpacingRule spacing)
    {
        m_columnSpacing = std::move(spacing);
        relayout();
    }

    // The cards stand in at most this width, centred (0: the full width).
    void setMaxContentWidth(int width)
    {
        m_maxContentWidth = width;
        relayout();
    }
    // The width available to the cards.
    int availableWidth() const { return contentWidth(width()); }

    int columns() const { return m_columnsRule(availableWidth()); }
    int columnSpacing() const { return m_columnSpacing ? m_columnSpacing(availableWidth()) : m_spacing; }
    QList<QWidget *> cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Three cards to a row from 1200, two from 700, else one (the accounting menu pages).
    static int menuColumns(int width);
    // Four columns from 1200, three from 850, two from 550, else one (the option grids).
    static int optionColumns(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    int layoutFor(int width, bool place) const;
    int contentWidth(int width) const { return m_maxContentWidth > 0 ? std::min(width, m_maxContentWidth) : width; }

    ColumnRule m_columnsRule;
    RatioRule m_ratio;
    SpacingRule m_columnSpacing;
    int m_spacing;
    int m_maxContentWidth = 0;
    QList<QWidget *> m_cards;
};
