// For every asset of the embedded table: the time of serve() against a bare libbrotli
// decode of the same compressed bytes, measured in the same run. serve() adds the key
// lookup, the content type and (for HTML) the policy header; its ratio should stay
// within 1.2.

#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/context.hpp"
#include "core/app/origin.hpp"
#include "core/assets/serve.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

template <typename F>
double time_us(int reps, F&& work) {
  const auto start = clock_type::now();
  for (int i = 0; i < reps; ++i) work();
  return std::chrono::duration<double, std::micro>(clock_type::now() - start).count() / reps;
}

double median(std::vector<double> samples) {
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

}  // namespace

int main() {
  const auto& table = orbilo::assets::embedded_assets();
  const std::string policy = orbilo::app::content_policy_for(orbilo::app::built_device_api_origin());
  const orbilo::assets::serve_options options{.app_origin = orbilo::app::app_origin, .policy = policy};
  std::printf("%-52s %10s %10s %12s %12s %7s\n", "asset", "bytes", "brotli", "serve µs", "decode µs", "ratio");
  double worst = 0;
  for (const auto& entry : table.entries) {
    const std::string url = std::string(orbilo::app::app_origin) + std::string(entry.key);
    const int reps = entry.original_size > 100000 ? 5 : 50;
    volatile std::size_t sink = 0;

    // Warm both paths once so neither pays for first-touch page faults.
    sink = orbilo::assets::serve(table, url, options).body.size();
    // Rounds alternate between the two so that clock and cache drift hit both alike.
    std::vector<double> decodes, serves;
    for (int round = 0; round < 21; ++round) {
      decodes.push_back(time_us(reps, [&] {
        std::vector<std::uint8_t> out(entry.original_size + 1);
        std::size_t size = out.size();
        BrotliDecoderDecompress(entry.compressed.size(), entry.compressed.data(), &size, out.data());
        sink = size;
      }));
      serves.push_back(time_us(reps, [&] { sink = orbilo::assets::serve(table, url, options).body.size(); }));
    }
    (void)sink;
    const double decode = median(decodes);
    const double serve = median(serves);
    const double ratio = serve / decode;
    worst = std::max(worst, ratio);
    std::printf("%-52s %10zu %10zu %12.1f %12.1f %7.2f\n", std::string(entry.key).c_str(), entry.original_size,
                entry.compressed.size(), serve, decode, ratio);
  }
  std::printf("worst ratio serve/decode: %.2f (target: at most 1.20)\n", worst);
  return 0;
}
