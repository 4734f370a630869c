// One reset path for every shared record, so each test starts clean.
#pragma once

namespace shell {
// Every shared record, the host's keyboard and screen, and the hooks.
void reset_all();
// The program's own records only (not the host, not the hooks): what
// start-up begins from.
void reset_records();
}
