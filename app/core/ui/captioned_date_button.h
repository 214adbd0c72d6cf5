#pragma once

// ui::CaptionedDateButton: a date shown as a button (a filter's period): a bordered box with its
// caption inside, over the date ("Starting date", 05-03-2025), the whole box one button. It does
// not pick: a click, Space or Enter emits clicked(), the page opens its date picker with its own
// rules and stores what was picked with setDate(). A form's date input, a read-only date with a
// calendar button that opens the picker itself, is ui::CalendarDateField (core/ui/form_inputs.h).
//
//   auto *start = new ui::CaptionedDateButton(QStringLiteral("Starting date"), this);
//   start->setDate(_startDate);
//   connect(start, &ui::CaptionedDateButton::clicked, this, [this] { ui::launch(_selectDate(true)); });

#include <QDate>
#include <QPushButton>

class QLabel;

namespace ui {

class CaptionedDateButton : public QPushButton {
    Q_OBJECT
public:
    explicit CaptionedDateButton(QString caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setDate(QDate date);
    QDate date() const { return m_date; }
    // The date as shown: day and month as two digits, the year in full, joined by "-" (or the
    // separator set: "/" gives 05/03/2025).
    QString dateText() const;
    void setSeparator(QChar separator);

    QSize sizeHint() const override;

private:
    QString m_caption;
    QDate m_date;
    QChar m_separator = u'-';
    QLabel *m_captionLabel;
    QLabel *m_dateLabel;
};

} // namespace ui
