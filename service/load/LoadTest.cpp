// A bounded load on one address of a site on loopback: CLIENTS connections
// each send requests back to back until REQUESTS have been sent in all or
// SECONDS have passed. Prints requests per second, latencies and errors.
//   motavo-site-load login|manifest PORT CLIENTS REQUESTS SECONDS [NAME PASSWORD]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// The texts around name and password must match what the login service parses; main passes the
// finished body to the threads, which reuse it for each login.
std::string LoginBody(const std::string& name, const std::string& password) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<SOAP:Envelope xmlns:SOAP=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP:Body>"
         "<userLogin xmlns=\"http://192.168.0.2:1377/WS/\"><txtName>" + name +
         "</txtName><txtPass>" + password + "</txtPass></userLogin></SOAP:Body></SOAP:Envelope>";
}
}  // namespace

int main(int argc, char** argv) {
  // argc counts the program's own name, so 6 means the five required arguments are there; NAME and
  // PASSWORD stay optional.
  if (argc < 6) {
    std::fprintf(stderr, "usage: motavo-site-load login|manifest PORT CLIENTS REQUESTS SECONDS [NAME PASSWORD]\n");
    return 2;
  }
  std::string kind = argv[1];
  int port = std::atoi(argv[2]), clients = std::atoi(argv[3]);
  long requests = std::atol(argv[4]);
  double seconds = std::atof(argv[5]);
  std::string body = argc >= 8 ? LoginBody(argv[6], argv[7]) : std::string();
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps a change of the system time from moving the deadline. The cast is
  // needed because fractional seconds do not convert implicitly to the clock's integer ticks.
  Clock::time_point start = Clock::now(), end = start + std::chrono::duration_cast<Clock::duration>(
                                                            std::chrono::duration<double>(seconds));
  std::atomic<long> sent{0}, errors{0};
  std::mutex mutex;
  std::vector<double> latencies;
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30, 0);
      // Each thread gathers its own times and merges them once at the end, so no lock is taken
      // between requests for them.
      std::vector<double> mine;
      // The increment hands out request numbers: with REQUESTS 3, the threads that read 0, 1 and 2
      // send, and whoever reads 3 stops. The counter can thus end above the limit, which is why
      // the report counts latencies instead. The deadline is tested between requests, so one under
      // way may finish after it.
      while (sent++ < requests && Clock::now() < end) {
        Clock::time_point before = Clock::now();
        httplib::Result result = kind == "login"
                                     ? client.Post("/WS/userService.asmx", body, "text/xml; charset=utf-8")
                                     : client.Get("/update/update.ini");
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        // A login needs more than status 200: the body must also carry a result that begins with
        // 1|.
        bool good = result && result->status == 200 &&
                    (kind != "login" || result->body.find("<userLoginResult>1|") != std::string::npos);
        if (!good && errors++ == 0) {
          std::lock_guard<std::mutex> lock(mutex);
          std::fprintf(stderr, "first error: %s\n",
                       result ? ("status " + std::to_string(result->status)).c_str()
                              : httplib::to_string(result.error()).c_str());
        }
      }
      std::lock_guard<std::mutex> lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  }
  // Joining first lets the code below read latencies without the lock.
  for (std::thread& t : threads) t.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(latencies.begin(), latencies.end());
  // With 150 latencies, q 0.99 gives 148.5, cut to index 148; the min keeps q 1.0 inside the
  // vector.
  auto at = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(q * latencies.size()))];
  };
  std::printf("%s: %zu requests, %d clients, %.1f s: %.0f requests/s, p50 %.1f ms, p99 %.1f ms, errors %ld\n",
              kind.c_str(), latencies.size(), clients, elapsed, latencies.size() / elapsed, at(0.5), at(0.99),
              errors.load());
  return errors.load() == 0 ? 0 : 1;
}
