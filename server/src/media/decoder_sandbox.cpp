#include "media/decoder_sandbox.hpp"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace orbilo::media {
namespace {

#if defined(__x86_64__)
constexpr unsigned this_architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned this_architecture = AUDIT_ARCH_AARCH64;
#else
#error "the decoder's system call filter knows x86-64 and AArch64 only"
#endif

// What reading, decoding, encoding and writing a picture needs of the kernel
// once the loaders are in memory: streams, memory, locks, clocks and exit.
constexpr int allowed_calls[] = {
    SYS_read,  SYS_write,         SYS_close,        SYS_lseek,         SYS_brk,
    SYS_munmap, SYS_mremap,       SYS_madvise,      SYS_futex,         SYS_clock_gettime,
    SYS_gettimeofday, SYS_getrandom, SYS_rt_sigreturn, SYS_rt_sigprocmask, SYS_exit,
    SYS_exit_group,
};

sock_filter statement(unsigned short code, unsigned k) { return BPF_STMT(code, k); }
sock_filter jump(unsigned short code, unsigned k, unsigned char yes, unsigned char no) {
  return BPF_JUMP(code, k, yes, no);
}

}  // namespace

bool confine_to_open_streams() {
  constexpr unsigned refuse = SECCOMP_RET_ERRNO | EPERM;
  std::vector<sock_filter> f;
  // Another architecture's calls have other numbers: such a process is ended.
  f.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, this_architecture, 1, 0));
  f.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  f.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  constexpr auto count = static_cast<unsigned char>(std::size(allowed_calls));
  for (unsigned char i = 0; i < count; ++i)
    f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(allowed_calls[i]), count - i + 5, 0));
  // mmap and mprotect only without PROT_EXEC: no new code, whatever the bytes.
  f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_mmap, 2, 0));
  f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_mprotect, 1, 0));
  f.push_back(statement(BPF_RET | BPF_K, refuse));
  f.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
  f.push_back(jump(BPF_JMP | BPF_JSET | BPF_K, PROT_EXEC, 0, 1));
  f.push_back(statement(BPF_RET | BPF_K, refuse));
  f.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

  sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace orbilo::media
