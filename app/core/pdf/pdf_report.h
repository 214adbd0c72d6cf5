#pragma once

// The page header and footer shared by the firm's Courier reports (the cashbooks, the account
// enquiry and the ledger accounts), set in the document's fonts:
//
//   header: the firm name, bold 16, centred; a 1-point gap; the title line followed by
//           " Page n", bold 14, centred; `below` (e.g. an account line); a blank (white) rule
//           0.6 thick in its 16-point band; a 4-point gap.
//   footer: a 3-point gap; a black rule 0.5 thick in its 16-point band; a 2-point gap;
//           "Page n", regular 7.5, centred.

#include "core/pdf/pdf_document.h"

namespace pdf {

Blocks reportHeader(const QString &firm, const QString &title, const PageInfo &page, const Blocks &below = {});
Blocks reportFooter(const PageInfo &page);

} // namespace pdf
