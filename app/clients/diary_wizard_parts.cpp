/*
 * Builds the widgets the diary's item page and wizard pages are made of. Two local helpers give
 * cards and captions their stylesheet names and roles. DiaryWizardPage is the frame each wizard
 * step fills: an app bar, a scrolling column that starts with the selected-file header when a file
 * is given, and a bottom button made on demand. Its open() pushes the next page only while this
 * page is on top of the navigator. The tap cards, selectable rows and tap fields report the user's
 * choice through clicked() or tapped(); they hold no data beyond what they show.
 */
#include "clients/diary_wizard_parts.h"

#include "core/ui/app_bar.h"
#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Sets the object name and role the stylesheet matches on. WA_StyledBackground is needed because a
// QFrame subclass otherwise does not paint a stylesheet background. The card is returned so a call
// can be chained.
QFrame *whiteCard(QFrame *card, const char *name)
{
    card->setObjectName(QString::fromLatin1(name));
    card->setAttribute(Qt::WA_StyledBackground);
    ui::setRole(card, "diaryCard");
    return card;
}

// A small label in the stylesheet's "caption" role, used for the grey labels above values.
QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    ui::setRole(label, "caption");
    return label;
}

} // namespace

// The file name's font is scaled from the inherited size, so a 10 pt base gives 14 pt. The
// reference keeps the default font.
DiaryHeaderCard::DiaryHeaderCard(const QString &fileName, const QString &reference, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("diaryHeaderCard"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    auto *name = new ui::WrapLabel(fileName, this);
    name->setObjectName(QStringLiteral("headerFileName"));
    QFont large = name->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.4);
    name->setFont(large);
    column->addWidget(name);
    auto *ref = new ui::WrapLabel(reference, this);
    ref->setObjectName(QStringLiteral("headerReference"));
    column->addWidget(ref);
}

// The label is stored in upper case, so label() returns "COURT" for "Court". The value can be
// selected so the user can copy it.
DiaryInfoCard::DiaryInfoCard(const QString &label, const QString &value, QWidget *parent) : QFrame(parent)
{
    whiteCard(this, "diaryInfoCard");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(2);
    m_label = captionLabel(label.toUpper(), this);
    m_value = new ui::WrapLabel(value, this);
    m_value->setSelectable(true);
    QFont bold = m_value->font();
    bold.setBold(true);
    m_value->setFont(bold);
    column->addWidget(m_label);
    column->addWidget(m_value);
}

// Only the value changes; the label set at construction stays.
void DiaryInfoCard::setValue(const QString &value)
{
    m_value->setText(value);
}

QString DiaryInfoCard::label() const
{
    return m_label->text();
}

QString DiaryInfoCard::value() const
{
    return m_value->text();
}

// The name and account column gets stretch factor 1, so it takes the width left beside the 26 px
// icon.
DiarySelectedFileHeader::DiarySelectedFileHeader(const DiaryFile &file, QWidget *parent) : QFrame(parent)
{
    whiteCard(this, "selectedFileHeader");
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    auto *icon = new QLabel(this);
    icon->setPixmap(ui::iconPixmap("folder", 26, this, ui::IconTone::Action));
    row->addWidget(icon);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(captionLabel(QStringLiteral("SELECTED FILE"), this));
    auto *name = new ui::WrapLabel(file.displayName, this);
    name->setObjectName(QStringLiteral("selectedFileName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    column->addWidget(name);
    auto *account = new ui::WrapLabel(file.accountNumber, this);
    ui::setRole(account, "muted");
    column->addWidget(account);
    row->addLayout(column, 1);
}

// Every child label ignores mouse events, so a click anywhere on the card reaches the button and
// emits clicked(). The subtitle label is only made when there is a subtitle, so a card without one
// is shorter.
DiaryTapCard::DiaryTapCard(const char *icon, const QString &title, const QString &subtitle, QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    ui::setRole(this, "sheetRow");
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 12, 10);
    row->setSpacing(12);
    auto *picture = new QLabel(this);
    picture->setPixmap(ui::iconPixmap(icon, 24, this, ui::IconTone::Action));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(picture);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *heading = new ui::WrapLabel(title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto *sub = new ui::WrapLabel(subtitle, this);
        ui::setRole(sub, "subtle");
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(sub);
    }
    row->addLayout(column, 1);
    auto *chevron = new QLabel(this);
    chevron->setPixmap(ui::iconPixmap("chevron-right", 18, this, ui::IconTone::Faint));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
}

// The button has no text of its own, so its default size hint would not cover the icon and labels;
// the layout's hint does.
QSize DiaryTapCard::sizeHint() const
{
    return layout()->sizeHint();
}

// A minimum width of 120 lets the wrapping labels narrow on small windows, while the height still
// fits the content.
QSize DiaryTapCard::minimumSizeHint() const
{
    return QSize(120, layout()->minimumSize().height());
}

// The button text is the ui::buttonText form, but paintEvent draws m_label. Selection lives in
// m_selected rather than Qt's checked state, so a click does not toggle the row; the page calls
// setSelected.
DiarySelectableRow::DiarySelectableRow(const QString &text, QWidget *parent)
    : QPushButton(ui::buttonText(text), parent), m_label(text)
{
    setCursor(Qt::PointingHandCursor);
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
}

// Because selection is not a checked state, the accessible description is what tells assistive
// tools the row is chosen. update() repaints the border and circle.
void DiarySelectableRow::setSelected(bool selected)
{
    m_selected = selected;
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
}

// The 64 px covers the 46 px before the text plus the 10 px after it, with room to spare. The
// height is at least 46: a 16 px font gives max(46, 40) = 46, and a 30 px font gives 54.
QSize DiarySelectableRow::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(m_label) + 64, std::max(46, fontMetrics().height() + 24));
}

QSize DiarySelectableRow::minimumSizeHint() const
{
    return QSize(120, sizeHint().height());
}

// The painting replaces the style's drawing, so hover, focus and selection are all drawn here.
void DiarySelectableRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 px inset keeps the 2 px selected border inside the widget, so it is not clipped.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(m_selected ? theme::chosenChip() : theme::border(), m_selected ? 2 : 1));
    p.setBrush(underMouse() ? theme::surfaceHover() : theme::surface());
    p.drawRoundedRect(frame, 10, 10);
    // The style's focus rectangle is not drawn, so a dashed inner ring shows keyboard focus.
    if (hasFocus()) {
        p.setPen(QPen(theme::primary(), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame.adjusted(3, 3, -3, -3), 8, 8);
    }
    // A 20 px circle at x 14, vertically centred; the check mark's points are offsets inside it.
    const QRectF circle(14, height() / 2.0 - 10, 20, 20);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::chosenChip());
        p.drawEllipse(circle);
        p.setPen(QPen(theme::onPrimary(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QList<QPointF>{circle.topLeft() + QPointF(5, 10.5), circle.topLeft() + QPointF(8.5, 14),
                                      circle.topLeft() + QPointF(15, 6.5)});
    } else {
        p.setPen(QPen(theme::fieldBorder(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    }
    QFont font = this->font();
    font.setBold(m_selected);
    p.setFont(font);
    p.setPen(theme::text());
    // The text starts at 46 (the circle's 14 + 20 plus a 12 px gap) and stops 10 px from the right
    // edge. It is elided to that width.
    const QRect textRect(46, 0, width() - 56, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(m_label, Qt::ElideRight, textRect.width()));
}

// The caption is the button's buddy and the widget's focus proxy, so focus always lands on the
// button. The button's clicked() is forwarded as tapped().
DiaryTapField::DiaryTapField(const QString &label, const QString &placeholder, const char *icon, QWidget *parent)
    : QWidget(parent), m_placeholder(placeholder)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = new QLabel(label, this);
    ui::setRole(caption, "fieldLabel");
    column->addWidget(caption);
    m_button = new QPushButton(ui::icon(icon, ui::IconTone::Muted), ui::buttonText(placeholder), this);
    m_button->setObjectName(QStringLiteral("diaryTapButton"));
    m_button->setAccessibleName(label);
    m_button->setMinimumHeight(42);
    m_button->setCursor(Qt::PointingHandCursor);
    // Right-to-left direction puts the icon after the text without a custom layout.
    m_button->setLayoutDirection(Qt::RightToLeft); // the icon trails the text
    ui::setRole(m_button, "dateField");
    caption->setBuddy(m_button);
    column->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &DiaryTapField::tapped);
    setFocusProxy(m_button);
    // Starts with the placeholder shown and the "placeholder" style property set.
    setValue(std::nullopt);
}

// Only nullopt shows the placeholder. An empty string is a value, so the field shows nothing and
// loses the placeholder style.
void DiaryTapField::setValue(const std::optional<QString> &value)
{
    m_shown = value ? *value : m_placeholder;
    m_button->setText(ui::buttonText(m_shown));
    ui::setStyleProperty(m_button, "placeholder", !value);
}

// While no value is set this returns the placeholder text, not an empty string.
QString DiaryTapField::shownText() const
{
    return m_shown;
}

// A bold caption with 8 px above it, so it separates from the section before it.
QLabel *diaryHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    ui::setRole(label, "caption");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setContentsMargins(2, 8, 0, 0);
    return label;
}

// The scroll area gets stretch 1, so a bottom bar added later by setContinue sits below it,
// outside the scrolling part. The selected-file header is only added when a file is given, and it
// is the first item in column().
DiaryWizardPage::DiaryWizardPage(const QString &className, const QString &title, DiaryWizardContext context,
                                 std::optional<DiaryFile> file, QWidget *parent)
    : QWidget(parent), UserPage(className, context.userId, context.lawFirm), m_context(std::move(context)),
      m_file(std::move(file))
{
    setObjectName(className);
    setWindowTitle(title);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_outer->addWidget(new ui::AppBar(title, this));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("wizardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 14, 16, 16);
    m_column->setSpacing(10);
    if (m_file)
        m_column->addWidget(new DiarySelectedFileHeader(*m_file, content));
    scroll->setWidget(content);
    m_outer->addWidget(scroll, 1);
}

// The firm name comes from UserPage's lawFirm(), not from the context this page was given; the
// user and the onSaved callback are passed on as they are.
DiaryWizardContext DiaryWizardPage::context() const
{
    return {m_context.userId, lawFirm(), m_context.onSaved};
}

// The bottom bar is made on the first call only; later calls only change the label. It is added to
// the outer layout after the scroll area, so it stays visible while the page scrolls.
QPushButton *DiaryWizardPage::setContinue(const QString &label)
{
    if (!m_continue) {
        auto *bottom = new QWidget(this);
        auto *row = new QHBoxLayout(bottom);
        row->setContentsMargins(16, 8, 16, 12);
        m_continue = ui::primaryButton(label, bottom);
        m_continue->setObjectName(QStringLiteral("continueButton"));
        row->addWidget(m_continue);
        m_outer->addWidget(bottom);
    }
    m_continue->setText(ui::buttonText(label));
    return m_continue;
}

// open() takes ownership of the page: it is either pushed or deleted. A caller must not use the
// page pointer after this call.
void DiaryWizardPage::open(QWidget *page)
{
    Navigator *nav = Navigator::of(this);
    // A second tap while the next page opens finds this page covered and opens nothing.
    if (!nav || !nav->isCurrent(Navigator::routeOf(this))) {
        delete page;
        return;
    }
    nav->push(page);
}
