#pragma once
// The global-state form's pop-up panels (busy banner, observation entry) as
// windows; installed at start-up.

void InstalaPaineisProceda();
