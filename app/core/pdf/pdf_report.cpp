/*
 * Builds the report pages' header blocks (firm name, the title with its page label, the caller's
 * blocks, a rule and a gap) and the footer blocks (gaps, a rule and a centred page label).
 */
#include "core/pdf/pdf_report.h"
#include "core/pdf/pdf_ink.h"

namespace pdf {

Blocks reportHeader(const QString &firm, const QString &title, const PageInfo &page, const Blocks &below)
{
    Blocks blocks{text(firm, {.bold = true, .size = 16, .align = Qt::AlignHCenter}), gap(1),
                  text(title + u' ' + page.pageLabel(), {.bold = true, .size = 14, .align = Qt::AlignHCenter})};
    blocks.insert(blocks.end(), below.begin(), below.end());
    blocks.push_back(rule(0.6, ink::paper()));
    blocks.push_back(gap(4));
    return blocks;
}

Blocks reportFooter(const PageInfo &page)
{
    return {gap(3), rule(0.5), gap(2), text(page.pageLabel(), {.size = 7.5, .align = Qt::AlignHCenter})};
}

} // namespace pdf
