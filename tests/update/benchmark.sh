#!/usr/bin/env bash
# Benchmark: Novaleap downloading a 50 MB file from the stand-in site, against
# curl fetching the same file in the same run. Needs a built build/win64.
#   tests/update/benchmark.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/win64}" && pwd)
state="$build/tests/update/site"  # the site the test program reads
"$root/tools/wine-session.sh" start "$build" >/dev/null
"$here/site.sh" start "$state" >/dev/null
trap '"$here/site.sh" stop "$state"; "$root/tools/wine-session.sh" stop "$build"' EXIT

cd "$build/tests/update"
out=$("$root/tools/wine-run.sh" "$build" ./updater_tests.exe --gtest_also_run_disabled_tests \
        --gtest_filter='*LargeDownload*' 2>&1) || { echo "$out"; exit 1; }
echo "$out" | grep BENCHMARK
novaleap=$(echo "$out" | sed -n 's/.*novaleap_seconds=\([0-9.]*\).*/\1/p')
port=$(cat "$state/port")
curl_seconds=$(curl -s -o "$state/curl.bin" -w '%{time_total}' \
                 "http://127.0.0.1:$port/update/DISABLED_LargeDownload/Big.bin")
ls -l "$state/curl.bin" | awk '{print "curl bytes=" $5}'
echo "curl_seconds=$curl_seconds"
python3 -c "print('ratio novaleap/curl = %.2f' % ($novaleap / $curl_seconds))"
rm -f "$state/curl.bin"
