#pragma once

// ui::CaptionedDate (not the typed ui::DateField of form_inputs.h): a bordered, clickable field showing a caption over
// a date ("Starting date", 05-03-2025). A click, Space or Enter emits clicked(); the page opens its date picker and
// stores what was picked with setDate().
//
//   auto *start = new ui::CaptionedDate(QStringLiteral("Starting date"), this);
//   start->setDate(_startDate);
//   connect(start, &ui::CaptionedDate::clicked, this, [this] { ui::launch(_selectDate(true)); });

#include <QDate>
#include <QPushButton>

class QLabel;

namespace ui {

class CaptionedDate : public QPushButton {
    Q_OBJECT
public:
    explicit CaptionedDate(QString caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setDate(QDate date);
    QDate date() const { return m_date; }
    // The date as shown: day and month as two digits, the year in full, joined by "-".
    QString dateText() const;

    QSize sizeHint() const override;

private:
    QString m_caption;
    QDate m_date;
    QLabel *m_captionLabel;
    QLabel *m_dateLabel;
};

} // namespace ui
