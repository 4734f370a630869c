// One reset path for every shared record, so each test starts clean.
#pragma once

namespace shell {
void reset_all();
}
