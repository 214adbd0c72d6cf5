#pragma once

// Form pieces shared by every form: a group of fields laid out two to a row when there is room,
// and a fixed text shown in front of a field's text, the one way to put "R " before an amount.
// The field itself (a label over an input, an error under it) is ui::FieldBox
// (core/ui/form_inputs.h).
//
//   ui::setPrefix(amountEdit, QStringLiteral("R "));

#include <QList>
#include <QWidget>

class QLineEdit;

namespace ui {

// Shows `prefix` inside the field, before its text, which starts after it. The prefix is not
// part of text(). A second call replaces it.
void setPrefix(QLineEdit *edit, const QString &prefix);

// Two fields to a row, each (width - 14) / 2 wide with 14 between fields and rows, when the
// available width is at least 650; otherwise one to a row with 12 below each.
class ResponsiveFields : public QWidget {
    Q_OBJECT
public:
    explicit ResponsiveFields(QWidget *parent = nullptr);
    void addField(QWidget *field);
    bool twoColumns() const { return width() >= 650; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *event) override;

private:
    int place(int width, bool apply) const;
    QList<QWidget *> m_fields;
};

} // namespace ui
