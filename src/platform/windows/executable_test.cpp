// The built orbilo.exe, read back as a file and started once: its resources as Windows
// reads them, its subsystem, and how it ends where no WebView2 Runtime is installed.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

const std::wstring executable = L"" ORBILO_EXE;

// The executable loaded for its resources only: nothing of it runs.
class executable_resources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot load " << ORBILO_EXE << ": " << GetLastError();
  }
  void TearDown() override { FreeLibrary(module_); }

  std::string resource(LPCWSTR type, int id) const {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (!found) return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    return {bytes, SizeofResource(module_, found)};
  }

  HMODULE module_ = nullptr;
};

std::wstring version_string(const std::vector<char>& info, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return {};
  return value;
}

TEST_F(executable_resources, VersionInformationNamesTheProduct) {
  const DWORD size = GetFileVersionInfoSizeW(executable.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(executable.c_str(), 0, size, info.data()));

  const std::pair<const wchar_t*, std::wstring> rows[] = {
      {L"CompanyName", L"corvane"},    {L"FileDescription", L"Orbilo"}, {L"ProductName", L"Orbilo"},
      {L"FileVersion", L"0.1.0"},      {L"ProductVersion", L"0.1.0"},
  };
  for (const auto& [name, expected] : rows) EXPECT_EQ(version_string(info, name), expected) << name;

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (0u << 16) | 1u);  // 0.1
  EXPECT_EQ(fixed->dwFileVersionLS, (0u << 16) | 0u);  // .0.0
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The icon group's directory: a header, then one entry per image, each naming its icon.
#pragma pack(push, 2)
struct icon_group_entry {
  BYTE width, height, colors, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
struct icon_group_header {
  WORD reserved, type, count;
};
#pragma pack(pop)

TEST_F(executable_resources, OneIconGroupHoldsTheSixSizes) {
  const std::string group = resource(RT_GROUP_ICON, 1);
  ASSERT_GE(group.size(), sizeof(icon_group_header));
  const auto* header = reinterpret_cast<const icon_group_header*>(group.data());
  EXPECT_EQ(header->type, 1);  // icons, not cursors
  ASSERT_EQ(group.size(), sizeof(icon_group_header) + header->count * sizeof(icon_group_entry));

  std::set<int> sizes;
  for (int i = 0; i < header->count; ++i) {
    const auto& entry = reinterpret_cast<const icon_group_entry*>(header + 1)[i];
    const int width = entry.width ? entry.width : 256;  // 0 stands for 256
    EXPECT_EQ(entry.width, entry.height);
    EXPECT_EQ(entry.bits, 32) << width;
    sizes.insert(width);
    // Each image is there, and as large as the group says.
    EXPECT_EQ(resource(RT_ICON, entry.id).size(), entry.bytes) << width;
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256}));
  // No second group: the window and Explorer show this one.
  EXPECT_TRUE(resource(RT_GROUP_ICON, 2).empty());
}

TEST_F(executable_resources, ManifestAsksForCommonControlsSixAndPerMonitorDpi) {
  const std::string manifest = resource(RT_MANIFEST, 1);
  ASSERT_FALSE(manifest.empty());
  for (const char* part : {R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
                           "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2",
                           "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
                           R"(level="asInvoker")"})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

TEST_F(executable_resources, IsAWindowedProgram) {
  const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module_) & ~ULONG_PTR{3});
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Runs the program with its standard error captured; returns the exit status.
DWORD run_capturing_errors(std::string& errors) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return ~0u;
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = write;
  startup.hStdOutput = write;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + executable + L"\"";
  const BOOL started =
      CreateProcessW(executable.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(write);
  if (!started) {
    CloseHandle(read);
    return ~0u;
  }
  char buffer[512];
  DWORD got = 0;
  while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got) errors.append(buffer, got);
  CloseHandle(read);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

TEST(Startup, EndsWithStatus101WhereTheWebView2RuntimeIsMissing) {
  // Neither wine nor this build folder has WebView2Loader.dll: exactly the machine without
  // the runtime. The program must say so and end, not hang or open an empty window.
  std::string errors;
  EXPECT_EQ(run_capturing_errors(errors), 101u);
  EXPECT_EQ(errors.rfind("Unable to start Orbilo: the Microsoft Edge WebView2 Runtime ", 0), 0u) << errors;
}

}  // namespace
