/*
 * Builds the date button: a row on the button itself holding a caption-over-date column and a
 * calendar icon. setCaption and setDate keep the labels, accessible name and accessible
 * description in step. setSeparator reformats by calling setDate again.
 */
#include "core/ui/captioned_date_button.h"

#include "core/ui/icons.h"
#include "core/ui/style.h"
#include "core/util/date_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ui {

CaptionedDateButton::CaptionedDateButton(QString caption, QWidget *parent)
    : QPushButton(parent), m_caption(std::move(caption))
{
    setRole(this, "dateField");
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_captionLabel = new QLabel(m_caption, this);
    m_captionLabel->setObjectName(QStringLiteral("dateCaption"));
    setRole(m_captionLabel, "detail");
    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("dateText"));
    setRole(m_dateLabel, "strong");
    // The labels let mouse presses through, so every press on the box reaches the button and emits
    // clicked().
    for (QLabel *l : {m_captionLabel, m_dateLabel})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_captionLabel);
    texts->addWidget(m_dateLabel);
    row->addLayout(texts, 1);
    auto *calendar = new QLabel(this);
    calendar->setPixmap(iconPixmap("calendar", 18, this));
    calendar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(calendar);
    setAccessibleName(m_caption);
}

void CaptionedDateButton::setCaption(const QString &caption)
{
    m_caption = caption;
    m_captionLabel->setText(caption);
    setAccessibleName(caption);
}

void CaptionedDateButton::setDate(QDate date)
{
    m_date = date;
    // An invalid date shows as an empty label and description.
    m_dateLabel->setText(dateText());
    setAccessibleDescription(dateText());
}

QString CaptionedDateButton::dateText() const
{
    return m_date.isValid() ? date_text::dayMonthYear(m_date, m_separator) : QString();
}

void CaptionedDateButton::setSeparator(QChar separator)
{
    m_separator = separator;
    // Reapplies the current date so the label is rewritten with the new separator.
    setDate(m_date);
}

QSize CaptionedDateButton::sizeHint() const
{
    // Never smaller than 120 by 44, even when the labels are empty.
    return layout()->sizeHint().expandedTo(QSize(120, 44));
}

} // namespace ui
