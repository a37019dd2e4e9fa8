#pragma once
// libcurl's process-wide set-up, once, before the first handle of any
// caller (file transfers, web services).  Kept until the process ends.
void IniciaCurl();
