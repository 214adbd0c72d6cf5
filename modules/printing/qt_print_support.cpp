// The print support of services/print_support.h over Qt's print support: QPrintDialog chooses the
// printer, and the pages rendered by the PDF engine are painted onto the QPrinter.

#include "core/ui/dialog_await.h"
#include "services/print_support.h"

#include <QImage>
#include <QPageRanges>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <vector>

namespace {

// Pages are rendered at the printer's resolution, but never finer than this.
constexpr int kMaxPrintDpi = 300;

// The image size is scaled to the largest size that fits the area with its aspect ratio kept, then
// centred. Example: a 100×200 image in a 400×400 area at (0,0) becomes 200×400 at x = 100, y = 0.
QRectF fitted(const QSizeF &image, const QRectF &area)
{
    const QSizeF size = image.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                  size.width(), size.height());
}

// The job owns the QPrinter that the print dialog configures; paint() later draws onto that same
// printer.
class QtPrintJob final : public printing::PrintJob {
public:
    QtPrintJob(const QString &docName, const QString &creator)
    {
        m_printer.setDocName(docName);
        m_printer.setCreator(creator);
    }

    QPrinter &printer() { return m_printer; }

    bool paint(const pdf::PdfDocument &document) override
    {
        // The page numbers to print are 1-based: every page lies in the chosen ranges, or all
        // pages are taken when no range was chosen. An empty selection returns false before
        // anything is started.
        const int pageCount = document.pageCount();
        const QPageRanges ranges = m_printer.pageRanges();
        std::vector<int> pages;
        for (int number = 1; number <= pageCount; ++number)
            if (ranges.isEmpty() || ranges.contains(number))
                pages.push_back(number);
        if (pages.empty())
            return false;

        // The render resolution follows the printer, limited to 72..kMaxPrintDpi: a 600 dpi
        // printer gets 300, and a 50 dpi one gets 72.
        const int dpi = std::clamp(m_printer.resolution(), 72, kMaxPrintDpi);
        // When the printer makes its own copies, the pages are painted once. Otherwise the whole
        // page list is repeated copyCount times (at least once), which gives collated copies.
        const int copies = m_printer.supportsMultipleCopies() ? 1 : std::max(1, m_printer.copyCount());
        QPainter painter;
        // If the painter cannot start on the printer, nothing is printed and the job reports
        // failure.
        if (!painter.begin(&m_printer))
            return false;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        bool first = true;
        for (int copy = 0; copy < copies; ++copy) {
            for (int number : pages) {
                const QImage image = document.renderPage(number - 1, dpi);
                // A new sheet is started before every page except the very first. A page that
                // fails to render, or a sheet that cannot be started, ends the painter and fails
                // the whole job.
                if (image.isNull() || (!first && !m_printer.newPage())) {
                    painter.end();
                    return false;
                }
                first = false;
                // Each page is scaled and centred in the painter's viewport with fitted().
                painter.drawImage(fitted(image.size(), QRectF(painter.viewport())), image);
            }
        }
        // The result of end() is returned, so a failure while finishing the job is reported as
        // well.
        return painter.end();
    }

private:
    // HighResolution mode makes the printer report its device resolution, which sets the render
    // dpi above.
    QPrinter m_printer{QPrinter::HighResolution};
};

class QtPrintSupport final : public printing::PrintSupport {
public:
    // The job is built before the dialog so that the dialog edits its printer. The orientation is
    // changed only when the caller asks for one, and the dialog offers pages 1..pages with a
    // page-range choice. The caller gets the job only when the dialog is accepted; otherwise it
    // gets a null job, and the job is destroyed.
    QCoro::Task<std::unique_ptr<printing::PrintJob>> choosePrinter(QWidget *window, QString docName, QString creator,
                                                                   int pages,
                                                                   printing::Orientation orientation) const override
    {
        auto job = std::make_unique<QtPrintJob>(docName, creator);
        if (orientation != printing::Orientation::printerDefault)
            job->printer().setPageOrientation(orientation == printing::Orientation::landscape ? QPageLayout::Landscape
                                                                                              : QPageLayout::Portrait);
        // A QPointer becomes null if the dialog is destroyed elsewhere while awaited, for example
        // along with its parent window; deleting that null then does nothing.
        QPointer<QPrintDialog> dialog = new QPrintDialog(&job->printer(), window);
        dialog->setObjectName(QStringLiteral("printDialog"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinMax(1, pages);
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
        const int result = co_await ui::openAndWait(dialog);
        // The answer comes on a later turn of the event loop, outside the dialog's own signal
        // handling: the dialog, which points at the job's printer, goes before the job is
        // handed out (or destroyed).
        delete dialog.data();
        std::unique_ptr<printing::PrintJob> chosen;
        if (result == QDialog::Accepted)
            chosen = std::move(job);
        co_return chosen;
    }
};

} // namespace

// The host looks up this exported entry point and gets the one static print support only when the
// interface version matches; any other version gets nullptr.
extern "C" Q_DECL_EXPORT const printing::PrintSupport *kestova_printing(int version)
{
    static const QtPrintSupport support;
    return version == printing::kPrintSupportVersion ? &support : nullptr;
}
