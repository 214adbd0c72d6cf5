// The PDF engine of core/pdf/pdf_engine.h, with poppler.

#include "core/pdf/pdf_engine.h"

#include <QtGlobal>
#include <poppler-qt6.h>

namespace {

// Holds an opened, unlocked document. Every page query goes through pageAt, which loads a fresh
// Page for each call and frees it on return, so nothing per page is kept between calls.
class PopplerDocument final : public pdf::PdfDocument {
public:
    explicit PopplerDocument(std::unique_ptr<Poppler::Document> document) : m_document(std::move(document))
    {
        // Set once here, these hints apply to every later renderPage.
        m_document->setRenderHint(Poppler::Document::Antialiasing, true);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    }

    int pageCount() const override { return m_document->numPages(); }

    QSizeF pageSize(int index) const override
    {
        const std::unique_ptr<Poppler::Page> page = pageAt(index);
        return page ? page->pageSizeF() : QSizeF();
    }

    // An index outside the document gives false with boxes left empty, because the vector is
    // cleared first.
    bool textBoxes(int index, std::vector<pdf::PdfTextBox> *boxes) const override
    {
        boxes->clear();
        const std::unique_ptr<Poppler::Page> page = pageAt(index);
        if (!page)
            return false;
        const std::vector<std::unique_ptr<Poppler::TextBox>> list = page->textList();
        boxes->reserve(list.size());
        for (const std::unique_ptr<Poppler::TextBox> &box : list) {
            pdf::PdfTextBox text{box->text(), {}};
            text.characterBoxes.reserve(text.text.size());
            // One bounding box for each UTF-16 unit of the text, in the same order, so
            // characterBoxes[i] belongs to text.text[i].
            for (qsizetype i = 0; i < text.text.size(); ++i)
                text.characterBoxes.append(box->charBoundingBox(int(i)));
            boxes->push_back(std::move(text));
        }
        return true;
    }

    QImage renderPage(int index, double dpi) const override
    {
        const std::unique_ptr<Poppler::Page> page = pageAt(index);
        // The same dpi is used for both axes; an index out of range gives a null image.
        return page ? page->renderToImage(dpi, dpi) : QImage();
    }

private:
    std::unique_ptr<Poppler::Page> pageAt(int index) const
    {
        if (index < 0 || index >= m_document->numPages())
            return nullptr;
        return m_document->page(index);
    }

    std::unique_ptr<Poppler::Document> m_document;
};

// A null document (bytes that could not be parsed) is damaged, and one still locked after the
// given password needs a password; neither case hands out a document.
pdf::PdfOpened opened(std::unique_ptr<Poppler::Document> document)
{
    pdf::PdfOpened result;
    if (!document)
        result.state = pdf::PdfOpenState::damaged;
    else if (document->isLocked())
        result.state = pdf::PdfOpenState::needsPassword;
    else {
        result.state = pdf::PdfOpenState::opened;
        result.document = std::make_unique<PopplerDocument>(std::move(document));
    }
    return result;
}

class PopplerEngine final : public pdf::PdfEngine {
public:
    pdf::PdfOpened open(const QByteArray &bytes, const QByteArray &password) const override
    {
        // The one password is passed as both owner and user password, so either kind opens the
        // file.
        return opened(Poppler::Document::loadFromData(bytes, password, password));
    }

    pdf::PdfOpened openFile(const QString &path, const QByteArray &password) const override
    {
        return opened(Poppler::Document::load(path, password, password));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT const pdf::PdfEngine *kestova_pdf_engine(int version)
{
    static const PopplerEngine engine;
    // A caller asking for any other version gets null.
    return version == pdf::kPdfEngineVersion ? &engine : nullptr;
}
