/*
 * Builds the document actions of a title bar or panel: PDF, the orientation choice and PRINT, plus
 * EXCEL and TEXT when those extras are requested. Each button only emits its clicked signal.
 * setEnabling swaps the PDF and PRINT actions for empty ones while the owner is busy, and
 * setCompact shortens the labels, keeping the full names as tooltips.
 */
#include "enquiries/balances_document_bar.h"

#include "core/ui/action_button.h"
#include "core/ui/button_text.h"
#include "core/ui/flow_layout.h"

#include <QComboBox>
#include <QHBoxLayout>

BalancesDocumentBar::BalancesDocumentBar(Extras extras, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("documentActions"));
    // In a panel the actions wrap onto further lines when they do not fit; in a title bar they
    // stand in one row (the bar wraps its actions itself).
    QLayout *row = extras == Extras::ExcelAndText ? static_cast<QLayout *>(new ui::FlowLayout(this, 8, 8))
                                                  : static_cast<QLayout *>(new QHBoxLayout(this));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_pdf = new ui::ActionButton("pdf", QStringLiteral("PDF"), this, [this] { emit pdfClicked(); });
    m_pdf->setObjectName(QStringLiteral("pdfAction"));
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("orientation"));
    m_orientation->addItems({QStringLiteral("Vertical"), QStringLiteral("Horizontal")});
    // Index 1 is "Horizontal", so documents start in landscape until the user chooses otherwise.
    m_orientation->setCurrentIndex(1);
    m_orientation->setAccessibleName(QStringLiteral("Orientation"));
    m_print = new ui::ActionButton("printer", QStringLiteral("PRINT"), this, [this] { emit printClicked(); });
    m_print->setObjectName(QStringLiteral("printAction"));
    row->addWidget(m_pdf);
    row->addWidget(m_orientation);
    row->addWidget(m_print);
    if (extras == Extras::ExcelAndText) {
        m_excel = new ui::ActionButton("document", QStringLiteral("EXCEL"), this, [this] { emit excelClicked(); });
        m_excel->setObjectName(QStringLiteral("excelAction"));
        m_text = new ui::ActionButton("open-book", QStringLiteral("TEXT"), this, [this] { emit textClicked(); });
        m_text->setObjectName(QStringLiteral("textAction"));
        row->addWidget(m_excel);
        row->addWidget(m_text);
    }
}

void BalancesDocumentBar::setEnabling(bool idle, bool orientable)
{
    // While not idle, PDF and PRINT are given an empty action in place of the emitting lambda;
    // EXCEL and TEXT keep theirs.
    m_pdf->setAction(idle ? std::function<void()>([this] { emit pdfClicked(); }) : std::function<void()>());
    m_print->setAction(idle ? std::function<void()>([this] { emit printClicked(); }) : std::function<void()>());
    m_orientation->setEnabled(orientable);
}

void BalancesDocumentBar::setCompact(bool compact)
{
    // Nothing is changed when the mode is the same, so repeated resizes do not rewrite the labels.
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_pdf->setText(ui::buttonText(compact ? QString() : QStringLiteral("PDF")));
    m_print->setText(ui::buttonText(compact ? QString() : QStringLiteral("PRINT")));
    // The tooltips carry the full names only while the labels are hidden.
    m_pdf->setToolTip(compact ? QStringLiteral("PDF") : QString());
    m_print->setToolTip(compact ? QStringLiteral("PRINT") : QString());
    m_orientation->setItemText(0, compact ? QStringLiteral("V") : QStringLiteral("Vertical"));
    m_orientation->setItemText(1, compact ? QStringLiteral("H") : QStringLiteral("Horizontal"));
}

bool BalancesDocumentBar::isVertical() const
{
    // Only index 0, "Vertical", counts as vertical; the shortened "V" keeps the same index.
    return m_orientation->currentIndex() == 0;
}
