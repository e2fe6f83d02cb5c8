#!/usr/bin/env bash
# Benchmark: Novaleap downloading a 50 MB file from the maker's service, against
# curl fetching the same file in the same run. Needs a built build/win64.
#   tests/tools/UpdateBenchmark.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/win64}" && pwd)
state="$build/tests/update/site"  # the site the test program reads
"$root/tools/wine-session.sh" start "$build" >/dev/null
"$root/tools/test-site.sh" start "$state" >/dev/null
trap '"$root/tools/test-site.sh" stop "$state"; "$root/tools/wine-session.sh" stop "$build"' EXIT

cd "$build/tests/update"
runs=3
out=$("$root/tools/wine-run.sh" "$build" ./updater_tests.exe --gtest_also_run_disabled_tests \
        --gtest_filter='*LargeDownload*' --gtest_repeat=$runs 2>&1) || { echo "$out"; exit 1; }
echo "$out" | grep BENCHMARK
port=$(cat "$state/port")
for _ in $(seq $runs); do
  curl -s -o "$state/curl.bin" -w 'CURL curl_seconds=%{time_total}\n' \
    "http://127.0.0.1:$port/update/DISABLED_LargeDownload/Big.bin"
done | tee "$state/curl.txt"
echo "$out" | python3 -c '
import re, statistics, sys
novaleap = [float(x) for x in re.findall(r"novaleap_seconds=([0-9.]+)", sys.stdin.read())]
curl = [float(x) for x in re.findall(r"curl_seconds=([0-9.]+)", open(sys.argv[1]).read())]
n, c = statistics.median(novaleap), statistics.median(curl)
print("median novaleap %.3f s, median curl %.3f s, ratio %.2f" % (n, c, n / c))
' "$state/curl.txt"
rm -f "$state/curl.bin" "$state/curl.txt"
