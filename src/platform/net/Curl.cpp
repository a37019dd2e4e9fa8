#include "platform/net/Curl.h"

#include <curl/curl.h>

namespace {
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
}  // namespace

void IniciaCurl() { static CurlGlobal global; }
