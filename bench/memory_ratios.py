#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the memory benchmark and prints each primitive's cost as a ratio to a bare
process_vm_readv/writev of the same size measured in the same run."""
import json
import subprocess
import sys

binary = sys.argv[1] if len(sys.argv) > 1 else "build/bench/vellmora_memory_bench"
report = json.loads(subprocess.run(
    [binary, "--benchmark_format=json", "--benchmark_repetitions=12",
     "--benchmark_enable_random_interleaving=true",
     "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2"],
    check=True, capture_output=True, text=True).stdout)
median = {b["run_name"]: b["real_time"] for b in report["benchmarks"]
          if b.get("aggregate_name") == "median"}
pairs = [("ReadInt32", "BareReadv/4"), ("WriteInt32", "BareWritev"),
         ("ReadTextToRegionEnd20", "BareReadv/20"),
         ("ReadTextToRegionEnd20Gbk", "BareReadv/20"), ("ProcMemPread4", "BareReadv/4")]
print(f"{'primitive':26} {'ns':>8} {'bare ns':>8} {'ratio':>6}")
for name, bare in pairs:
    print(f"{name:26} {median[name]:8.0f} {median[bare]:8.0f} {median[name] / median[bare]:6.2f}")
print(f"six fields of six records: {median['SixReadInt32']:.0f} ns in six transfers, "
      f"{median['FieldBatchSixFields']:.0f} ns gathered into one "
      f"({median['FieldBatchSixFields'] / median['SixReadInt32']:.2f})")
