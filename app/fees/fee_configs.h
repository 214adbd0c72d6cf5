#pragma once

// The configurations of the two fee screens, FeesScreen (trust fees) and FeesBScreen (business
// fees), on the posting component (posting/posting_screen.h). Both post the same request to
// fees.php (entries carry an income account, "rdatm" is the posting date); they differ in the
// card title, two navigation buttons, where the user id of a post comes from and how the reply's
// "count" is read.

#include "posting/posting_config.h"

namespace fee_configs {

PostingScreenConfig feesScreen();
PostingScreenConfig feesBScreen();

} // namespace fee_configs
