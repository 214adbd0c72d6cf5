#pragma once

// Form pieces shared by every form: a labelled one-line field with an error
// line under it, a group of fields laid out two to a row when there is room, and a fixed text
// shown in front of a field's text ("R " before an amount).
//
//   ui::setPrefix(amountEdit, QStringLiteral("R "));

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace ui {

// Shows `prefix` inside the field, before its text, which starts after it. The prefix is not
// part of text(). A second call replaces it.
void setPrefix(QLineEdit *edit, const QString &prefix);

class LabeledField : public QWidget {
    Q_OBJECT
public:
    // icon: the name of a symbol shown before the label (core/ui/icons.h); empty for none.
    LabeledField(const QString &name, const QString &label, const QString &icon, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QString label() const { return m_labelText; }
    QString text() const;
    void setText(const QString &text);
    // The error under the field; empty hides it.
    void setError(const QString &error);
    QString error() const;

private:
    QString m_labelText;
    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_error;
};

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
