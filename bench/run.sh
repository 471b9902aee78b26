#!/usr/bin/env bash
# The one benchmark command: builds the benchmarks and the simulator in
# Release into their own build folder and prints one table of medians.
#
#   bench/run.sh [runs]          (BENCH_BUILD_DIR overrides build-bench)
#
# Needs socat and srec_cat (scripts/install-deps.sh). Every peer is on
# loopback or a pty; nothing leaves the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
build="${BENCH_BUILD_DIR:-build-bench}"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target bench_startup bench_pane bench_encryptor bench_programmer bench_serial bench_batch \
    bench_program_loss bench_flood bench_station bench_link_test bench_link_chart bench_mesh_map vx204-sim vx204-cli \
    >/dev/null

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_startup" "$runs" >>"$out"
# One night of printing with the default scroll-back limit; one run, as the
# peak memory is the process's own and 300,000 replies take a minute or two.
"$build/bench/bench_pane" 300000 1 >>"$out"
"$build/bench/bench_encryptor" "$runs" >>"$out"
"$build/bench/bench_programmer" 512 "$(( runs < 3 ? runs : 3 ))" >>"$out"
"$build/bench/bench_serial" 1 "$runs" >>"$out"
"$build/bench/bench_batch" 512 "$(( runs < 3 ? runs : 3 ))" 8 3 >>"$out"
"$build/bench/bench_program_loss" 512 "$(( runs < 3 ? runs : 3 ))" 30 3 >>"$out"
"$build/bench/bench_flood" 10 "$(( runs < 3 ? runs : 3 ))" >>"$out"
"$build/bench/bench_station" 512 "$(( runs < 3 ? runs : 3 ))" 8 3 >>"$out"
# Eight hours of link-test samples at ten a second; then link-test over TCP.
"$build/bench/bench_link_test" 300000 20000 "$(( runs < 3 ? runs : 3 ))" >>"$out"
# A mesh map of 200 radios against one of 20, laid out and painted.
"$build/bench/bench_mesh_map" "$runs" >>"$out"
# The link chart over the same eight hours, redrawn and painted ten times a
# second of the run's time; one run (the memory figure is the process's own).
"$build/bench/bench_link_chart" 300000 >>"$out"
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

v() { awk -v k="$1" '$1 == k { print $2 }' "$out"; }
# A measure that did not come out (a benchmark that failed) is "no figure", never "met".
verdict() { awk -v x="$1" -v g="$2" -v op="$3" 'BEGIN { if (x == "") { print "no figure"; exit } ok = (op == "le") ? x <= g : (op == "ge") ? x >= g : x == g; print ok ? "met" : "NOT met" }'; }

printf '\n%-44s %14s %14s %8s %-10s\n' "measure (median of runs)" "tool" "reference" "ratio" "goal"
printf '%s\n' "------------------------------------------------------------------------------------------------"
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "start-up to idle window vs empty QMainWindow" \
    "$(v startup_tool_ms)" "$(v startup_empty_ms)" "$(v startup_ratio)" "<= 1.5" "$(verdict "$(v startup_ratio)" 1.5 le)"
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "  the same vs a QMainWindow with one label" \
    "$(v startup_tool_ms)" "$(v startup_label_ms)" "$(v startup_label_ratio)" "" ""
printf '%-44s %14s %14s %8s %-10s %s\n' "300k mixed replies into Tx, limit $(v pane_scrollback_lines)" "" "" "" "" ""
printf '%-44s %14s %14s %8s %-10s %s\n' "  replies/s: whole run vs its first 100k" \
    "$(v pane_replies_per_s)" "$(v pane_first_100k_replies_per_s)" "$(v pane_whole_over_first_100k)" ">= 0.9" \
    "$(verdict "$(v pane_whole_over_first_100k)" 0.9 ge)"
printf '%-44s %14s %14s %8s %-10s %s\n' "    the same in CPU time" "" "" "$(v pane_whole_over_first_100k_cpu)" "" ""
printf '%-44s %14s %14s %8s %-10s %s\n' "  time(last 10k) / time(first 10k)" "" "" "$(v pane_last_over_first)" "<= 1.2" \
    "$(verdict "$(v pane_last_over_first)" 1.2 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "    the same in CPU time" "" "" "$(v pane_last_over_first_cpu)" "" ""
printf '%-44s %10s MiB %10s MiB %8s %-10s %s\n' "  peak memory: at 300k vs at 100k (rise MiB)" \
    "$(v pane_peak_rss_mib)" "$(v pane_peak_rss_at_100k_mib)" "$(v pane_peak_rss_rise_after_100k_mib)" "<= 20" \
    "$(verdict "$(v pane_peak_rss_rise_after_100k_mib)" 20 le)"
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "encrypt 1 MiB HEX vs srec_cat copy" \
    "$(v encrypt_ms)" "$(v srec_cat_ms)" "$(v encrypt_ratio)" "<= 1.0" "$(verdict "$(v encrypt_ratio)" 1.0 le)"
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "program 512 records, pty, fast ack: vs line" \
    "$(v prog_fast_ms_per_record)" "$(v prog_line_floor_ms)" "$(v prog_fast_over_line_floor)" "<= 1.5" \
    "$(verdict "$(v prog_fast_over_line_floor)" 1.5 le)"
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "  the same, 40 ms silence: vs 40 ms + line" \
    "$(v prog_serial_ms_per_record)" "$(v prog_serial_floor_ms)" "$(v prog_serial_over_floor)" "<= 1.05" \
    "$(verdict "$(v prog_serial_over_floor)" 1.05 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "program 512 records, loopback TCP: records/s" "$(v prog_tcp_records_per_s)" "" "" "" ""
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "program 512, pty: window vs vx204-cli, /record" \
    "$(v prog_cmp_pty_window_ms_per_record)" "$(v prog_cmp_pty_cli_ms_per_record)" "$(v prog_cmp_pty_ratio)" "<= 1.5" \
    "$(verdict "$(v prog_cmp_pty_ratio)" 1.5 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "  the same over loopback TCP: records/s" \
    "$(v prog_cmp_tcp_window_records_per_s)" "$(v prog_cmp_tcp_cli_records_per_s)" "$(v prog_cmp_tcp_ratio)" "<= 1.5" \
    "$(verdict "$(v prog_cmp_tcp_ratio)" 1.5 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "  both on the programmer's clock: pty, TCP" \
    "" "" "$(v prog_cmp_pty_run_ratio), $(v prog_cmp_tcp_run_ratio)" "<= 1.5" \
    "$(verdict "$(v prog_cmp_pty_run_ratio)" 1.5 le) $(verdict "$(v prog_cmp_tcp_run_ratio)" 1.5 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "1 MiB through a pty: bytes lost/dup/reordered" \
    "$(v serial_bytes_lost)/$(v serial_bytes_duplicated)/$(v serial_bytes_reordered)" "" "" "0/0/0" \
    "$(verdict "$(( $(v serial_bytes_lost) + $(v serial_bytes_duplicated) + $(v serial_bytes_reordered) ))" 0 eq)"
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "  CPU time of the link's process / wall time" "$(v serial_cpu_ms)" "$(v serial_wall_ms)" "" "" ""
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "batch program 512 records: 8 radios vs 1" \
    "$(v batch_paced_many_ms)" "$(v batch_paced_one_ms)" "$(v batch_paced_ratio)" "<= 1.25" \
    "$(verdict "$(v batch_paced_ratio)" 1.25 le)"
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "  the same, simulator answering at once" \
    "$(v batch_many_ms)" "$(v batch_one_ms)" "$(v batch_ratio)" "" ""
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "station: 8 units plugged at once vs 1" \
    "$(v station_paced_many_ms)" "$(v station_paced_one_ms)" "$(v station_paced_ratio)" "<= 1.3" \
    "$(verdict "$(v station_paced_ratio)" 1.3 le)"
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "  the same, simulator answering at once" \
    "$(v station_many_ms)" "$(v station_one_ms)" "$(v station_ratio)" "" ""
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "program 512 records, $(v loss_drop_percent) % acks lost vs none" \
    "$(v loss_lossy_ms)" "$(v loss_clean_ms)" "$(v loss_ratio)" "<= 2.5" "$(verdict "$(v loss_ratio)" 2.5 le)"
printf '%-44s %11s ms %14s %8s %-10s %s\n' "10 MB garbage from a gateway: slowest click" \
    "$(v flood_click_max_ms)" "" "" "<= 200" "$(verdict "$(v flood_click_max_ms)" 200 le)"
printf '%-44s %11s ms %14s %8s %-10s %s\n' "  the median click" "$(v flood_click_p50_ms)" "" "" "" ""
printf '%-44s %14s %14s %8s %-10s %s\n' "  session log bytes / traffic bytes" "" "" "$(v flood_log_over_traffic)" "<= 4" \
    "$(verdict "$(v flood_log_over_traffic)" 4 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "link sampler, 300k samples: last/first 10k" \
    "$(v sampler_last_10k_ms) ms" "$(v sampler_first_10k_ms) ms" "$(v sampler_last_over_first)" "<= 1.2" \
    "$(verdict "$(v sampler_last_over_first)" 1.2 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "    the same in CPU time" "" "" "$(v sampler_last_over_first_cpu)" "" ""
printf '%-44s %10s MiB %10s MiB %8s %-10s %s\n' "  peak memory: at 300k vs at 100k (rise MiB)" \
    "$(v sampler_peak_rss_mib)" "$(v sampler_peak_rss_at_100k_mib)" "$(v sampler_peak_rss_rise_after_100k_mib)" "<= 20" \
    "$(verdict "$(v sampler_peak_rss_rise_after_100k_mib)" 20 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "link-test TCP vs bare loop: samples/s" \
    "$(v linktest_samples_per_s)" "$(v bare_loop_samples_per_s)" "$(v linktest_over_bare)" ">= 0.8" \
    "$(verdict "$(v linktest_over_bare)" 0.8 ge)"
printf '%-44s %11s ms %11s ms %8s %-10s %s\n' "mesh map 200 radios/2000 links vs 20/200" \
    "$(v meshmap_big_ms)" "$(v meshmap_small_ms)" "$(v meshmap_ratio)" "<= 10" "$(verdict "$(v meshmap_ratio)" 10 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "link chart, 300k samples: last/first 10k" \
    "$(v chart_last_10k_ms) ms" "$(v chart_first_10k_ms) ms" "$(v chart_last_over_first)" "<= 1.2" \
    "$(verdict "$(v chart_last_over_first)" 1.2 le)"
printf '%-44s %14s %14s %8s %-10s %s\n' "    the same in CPU time" "" "" "$(v chart_last_over_first_cpu)" "" ""
printf '%-44s %10s MiB %10s MiB %8s %-10s %s\n' "  memory: most after 100k vs at 100k (rise)" \
    "$(v chart_rss_most_after_100k_mib)" "$(v chart_rss_at_100k_mib)" "$(v chart_rss_rise_after_100k_mib)" "<= 30" \
    "$(verdict "$(v chart_rss_rise_after_100k_mib)" 30 le)"
printf '\nload average before: %s, after: %s (%s cores)\n' "$load_before" "$load_after" "$(nproc)"
