#!/usr/bin/env python3
"""Writes a synthetic Go module for timing the loader: N packages (default
1000), each declaring M models (default 30) with gorm-tagged fields and
relations, each package importing two earlier ones so that go list has a real
import graph to walk. Only the standard library is imported from outside.

Usage: gen_module.py OUT_DIR [--packages N] [--models M]
"""
import argparse
import os

FIELD_KINDS = [
    ("Name", "string", 'gorm:"not null"'),
    ("Email", "*string", 'gorm:"uniqueIndex"'),
    ("Age", "int", 'gorm:"default:0"'),
    ("Note", "*string", 'gorm:"null"'),
    ("CreatedAt", "time.Time", 'gorm:"autoCreateTime"'),
    ("Score", "float64", 'gorm:"type:numeric(10,2);not null"'),
]


def package_source(i, models, module):
    deps = sorted({i // 2, i - 1} - {i}) if i > 0 else []
    lines = [f"// Package pkg{i:04d} is generated for loader benchmarks.",
             f"package pkg{i:04d}", "", "import (", '\t"time"']
    for d in deps:
        lines.append(f'\t"{module}/pkg{d:04d}"')
    lines += [")", ""]
    for m in range(models):
        name = f"Model{m:02d}"
        lines.append(f"// {name} is table {m} of package {i}.")
        lines.append(f"type {name} struct {{")
        lines.append('\tId        uint   `gorm:"primaryKey"`')
        for fname, ftype, tag in FIELD_KINDS:
            lines.append(f"\t{fname:<9} {ftype} `{tag} json:\"{fname.lower()}\"`")
        if m > 0:
            prev = f"Model{m - 1:02d}"
            lines.append(f"\t{prev}Id uint")
            lines.append(f'\t{prev}   {prev} `gorm:"foreignKey:{prev}Id;references:Id"`')
        if m + 1 < models:
            lines.append(f"\tItems     []Model{m + 1:02d} // one-to-many")
        lines.append("}")
        lines.append("")
    for d in deps:
        lines.append(f"var _ pkg{d:04d}.Model00")
    lines.append("var _ = time.Now")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--packages", type=int, default=1000)
    ap.add_argument("--models", type=int, default=30)
    args = ap.parse_args()
    module = "example.com/synth"
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "go.mod"), "w") as f:
        f.write(f"module {module}\n\ngo 1.22\n")
    for i in range(args.packages):
        d = os.path.join(args.out, f"pkg{i:04d}")
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "models.go"), "w") as f:
            f.write(package_source(i, args.models, module))


if __name__ == "__main__":
    main()
