#pragma once

// ui::FlowLayout: widgets left to right, wrapping onto a new line when the width runs out (a
// filter bar, a row of summary cards). Each line's widgets stand on the line's bottom edge, or
// its top edge with setLineAlignment(Qt::AlignTop). Widgets keep their size hints; a widget
// wider than the line gets the line's width.
//
//   auto *flow = new ui::FlowLayout(panel, 12, 10);   // 12 between widgets, 10 between lines
//   flow->addWidget(startField);
//   flow->addWidget(endField);

#include <QLayout>
#include <QList>

namespace ui {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 8, int lineSpacing = 8);
    ~FlowLayout() override;

    void setLineAlignment(Qt::Alignment alignment) { m_lineAlign = alignment; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

    // How many lines the widgets take at that width.
    int lineCount(int width) const;

private:
    int place(const QRect &rect, bool apply, int *lines = nullptr) const;

    QList<QLayoutItem *> m_items;
    int m_gap;
    int m_lineGap;
    Qt::Alignment m_lineAlign = Qt::AlignBottom;
};

} // namespace ui
