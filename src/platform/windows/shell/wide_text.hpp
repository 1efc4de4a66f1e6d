#pragma once
// UTF-8 inside the host, UTF-16 at the Win32 and WebView2 boundary.

#include <windows.h>

#include <string>
#include <string_view>

namespace orbilo::shell {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

// Takes over a string WebView2 allocated with CoTaskMemAlloc: converts it and frees it.
// `secret` overwrites it first, for strings that may hold the token.
std::string take_string(LPWSTR text, bool secret = false);

// Overwrites a wide string that held the token before it is released.
void wipe(std::wstring& text);

}  // namespace orbilo::shell
