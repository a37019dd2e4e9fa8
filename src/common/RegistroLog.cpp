#include "common/RegistroLog.h"

// Placeholder until the activity log lands: keeps callers linking.
void RegistraLog(const QString&, const QString&, const QString&) {}
