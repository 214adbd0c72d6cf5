#pragma once

// The configurations of the four reversal screens: each posts the opposite kind of entry (a
// receipt reversal posts cheques, a cheque reversal posts receipts) through the posting screens'
// batch endpoints, on the posting component (posting/posting_screen.h).

#include "posting/posting_config.h"

namespace reversal_configs {

PostingScreenConfig trustReceiptReversal();
PostingScreenConfig trustChequeReversal();
PostingScreenConfig businessReceiptReversal();
PostingScreenConfig businessChequeReversal();

} // namespace reversal_configs
