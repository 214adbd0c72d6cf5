#pragma once

// The document actions of the balances enquiry and the trial balance: outlined "PDF", the
// orientation choice ("Vertical" / "Horizontal", "Horizontal" at start) and "PRINT", and on the
// trial balance "EXCEL" and "TEXT". Compact (a window narrower than 600 pixels on the balances
// enquiry): the buttons show their marks alone and the choice shows "V" and "H".
//
//   auto *bar = new BalancesDocumentBar(BalancesDocumentBar::Extras::None, this);
//   connect(bar, &BalancesDocumentBar::pdfClicked, this, [this] { ... });
//   bar->setEnabling(state.isIdle(), !state.isDocumentBusy());

#include <QWidget>

class QComboBox;

namespace ui {
class ActionButton;
}

class BalancesDocumentBar : public QWidget {
    Q_OBJECT
public:
    enum class Extras { None, ExcelAndText };

    explicit BalancesDocumentBar(Extras extras, QWidget *parent = nullptr);

    // "PDF" and "PRINT" while `idle`; the orientation while `orientable`. EXCEL and TEXT always.
    void setEnabling(bool idle, bool orientable);
    void setCompact(bool compact);
    bool isVertical() const;

    ui::ActionButton *pdfButton() const { return m_pdf; }
    ui::ActionButton *printButton() const { return m_print; }
    ui::ActionButton *excelButton() const { return m_excel; }
    ui::ActionButton *textButton() const { return m_text; }
    QComboBox *orientation() const { return m_orientation; }

signals:
    void pdfClicked();
    void printClicked();
    void excelClicked();
    void textClicked();

private:
    ui::ActionButton *m_pdf;
    QComboBox *m_orientation;
    ui::ActionButton *m_print;
    ui::ActionButton *m_excel = nullptr;
    ui::ActionButton *m_text = nullptr;
    bool m_compact = false;
};
