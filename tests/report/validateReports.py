#!/usr/bin/env python3
"""Validates every format of modelwarden-report with the readers CI uses.

    validateReports.py <modelwarden> <modelwarden-report> <source dir>

The documents converted: the -json output of a real run on a scratch module
(findings whose messages need escaping, a package that does not parse) and
of examples/shop, and a hand-made document with what a real run rarely
gives (control characters, bytes that are not UTF-8 after decoding, CR LF,
a file outside the root, no position). Then:

- SARIF against the SARIF 2.1.0 JSON schema (tests/testdata/sarif), with
  Debian's python3-jsonschema, and its results and notifications counted;
  for examples/gormshop under its modelwarden.toml (GORM's rules), a rule
  per named check with its help, the tool's version, and results that
  point at their check's rule and link where modelwarden said;
- Checkstyle and JUnit with a real XML parser (expat, through
  xml.etree), their shapes checked, and every message read back equal to
  the input (characters XML cannot hold read back as U+FFFD);
- GitLab Code Quality as JSON with the fields GitLab requires and unique
  fingerprints;
- GitHub Actions commands decoded back to the messages.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import jsonschema

MODELWARDEN, REPORT, SOURCE = sys.argv[1:4]
# The number of named checks of GORM's rules: the MW_CHECK rows of their
# table.
with open(os.path.join(SOURCE, "checks/checks.def"), encoding="utf-8") as f:
    CHECK_ANCHORS = dict(re.findall(r'^MW_CHECK\(\w+,\s*"([^"]+)",\s*"([^"]+)"', f.read(), re.M))
CHECK_COUNT = len(CHECK_ANCHORS)
SCHEMA = os.path.join(SOURCE, "tests/testdata/sarif/sarif-2.1.0-rtm.5.json")
DOCS = "https://example.invalid/docs/checks.md"
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
    return cond


def xml_text(s):
    """What an XML parser gives back for s: characters XML 1.0 cannot hold
    are U+FFFD."""
    out = []
    for ch in s:
        c = ord(ch)
        ok = c in (9, 10, 13) or 0x20 <= c <= 0xD7FF or 0xE000 <= c <= 0xFFFD or 0x10000 <= c <= 0x10FFFF
        out.append(ch if ok else "\ufffd")
    return "".join(out)


SCRATCH_FILES = {
    "go.mod": "module example.com/scratch\n\ngo 1.22\n",
    "models/models.go": """package models

type User struct {
	Id      uint
	Email   *string `gorm:"not null"`
	Friends []*User `gorm:"many2many:user_friends"`
}

type Tagged struct {
	Id   uint
	Name string `gorm:"x<&>,y:1;x<&>,y:2"`
}

type Keyed struct {
	Id   uint
	Name string `json:"name" gorm:"a" gorm:"b"`
}
""",
    "broken/broken.go": "package broken\n\ntype T struct {\n",
}


def real_document(module_dir, patterns):
    r = subprocess.run([MODELWARDEN, "-json"] + patterns, cwd=module_dir, capture_output=True,
                       env=dict(os.environ, GOTOOLCHAIN="local", GOPROXY="off", GOFLAGS=""))
    return r.stdout.decode("utf-8")


def hand_made_document():
    return json.dumps({
        "example.com/h": {
            "GormRelationsCheck": [
                {"posn": "/outside/x y.go:2:3", "message": "control \u0001\u001f and \ufffe"},
                {"posn": "/root/a.go:1:1", "message": "cr\r\nlf, 100% <&> \"q\" 'a' ::"},
                {"posn": "-", "message": "no position"},
                {"posn": "/root/a.go:1:1", "message": "cr\r\nlf, 100% <&> \"q\" 'a' ::"},
            ],
            "GormNullSafety": {"error": "analysis skipped due to errors in package"},
        },
        "example.com/h [example.com/h.test]": {
            "GormRelationsCheck": [
                {"posn": "/root/a.go:1:1", "message": "cr\r\nlf, 100% <&> \"q\" 'a' ::"},
            ],
        },
    })


# The rule of each finding in SARIF, by document: under GORM's rules its
# check (the diagnostic's category), else its analyzer.
SARIF_RULES = {}


def expected(doc):
    """Findings (merged as the converter merges them) and errors."""
    findings, seen, errors = [], set(), []
    rules = SARIF_RULES.setdefault(doc, [])
    for pkg, analyzers in json.loads(doc).items():
        for analyzer, value in analyzers.items():
            if isinstance(value, dict):
                errors.append((pkg, analyzer, value["error"]))
                continue
            for d in value:
                key = (analyzer, d["posn"], d["message"])
                if key not in seen:
                    seen.add(key)
                    findings.append((analyzer, d["message"]))
                    rules.append(d.get("category") or analyzer)
    return findings, errors


def convert(doc, fmt, root):
    r = subprocess.run([REPORT, "-format", fmt, "-root", root, "-docs", DOCS],
                       input=doc.encode("utf-8"), capture_output=True)
    check(r.returncode == 0, f"{fmt}: status {r.returncode}: {r.stderr.decode()}")
    return r.stdout.decode("utf-8")


def validate_sarif(name, text, findings, errors, doc):
    log = json.loads(text)
    try:
        jsonschema.Draft4Validator(SARIF_SCHEMA).validate(log)
    except jsonschema.ValidationError as e:
        check(False, f"{name}: SARIF does not validate: {e.message} at {list(e.absolute_path)}")
    run = log["runs"][0]
    driver = run["tool"]["driver"]
    rules = [r["id"] for r in driver["rules"]]
    results = run.get("results", [])
    want_rules = SARIF_RULES[doc]
    check([(r["ruleId"], r["message"]["text"]) for r in results] ==
          [(rule, m) for rule, (_, m) in zip(want_rules, findings)],
          f"{name}: SARIF results differ from the findings")
    named = any(rule != a for rule, (a, _) in zip(want_rules, findings))
    check(named == ("GORM's rules" in name), f"{name}: findings that name checks: {named}")
    for r in results:
        check(rules[r["ruleIndex"]] == r["ruleId"], f"{name}: ruleIndex does not name ruleId")
        if not named:
            check(r["properties"]["helpUri"].startswith(DOCS + "#"), f"{name}: helpUri {r['properties']}")
    if named:
        # Under GORM's rules: a rule per check, each with what code scanning
        # shows, the tool's version, and results linking where modelwarden
        # said.
        checks = [r for r in driver["rules"] if "fullDescription" in r]
        check(len(checks) == CHECK_COUNT, f"{name}: {len(checks)} check rules for {CHECK_COUNT} checks")
        check(len({r["id"] for r in checks}) == len(checks), f"{name}: a check's rule twice")
        for r in checks:
            check(r["shortDescription"]["text"] and r["fullDescription"]["text"] and
                  r["help"]["text"] and r["help"]["markdown"].startswith("```go\n"),
                  f"{name}: rule {r['id']} lacks its help")
            check(r["helpUri"].endswith("#" + CHECK_ANCHORS.get(r["id"], "?")),
                  f"{name}: rule {r['id']} links to {r['helpUri']}")
        check(driver.get("version"), f"{name}: no tool version")
        diags = [d for analyzers in json.loads(doc).values() for v in analyzers.values()
                 if isinstance(v, list) for d in v]
        urls = {d["message"]: d.get("url") for d in diags}
        for r in results:
            check(r["properties"]["helpUri"] == urls[r["message"]["text"]],
                  f"{name}: result links to {r['properties']['helpUri']}")
    else:
        check("version" not in driver, f"{name}: the built-in rules' SARIF gained a version")
    notes = run["invocations"][0].get("toolExecutionNotifications", [])
    check(len(notes) == len(errors), f"{name}: {len(notes)} notifications for {len(errors)} errors")
    check(run["invocations"][0]["executionSuccessful"] == (not errors), f"{name}: executionSuccessful")


def validate_checkstyle(name, text, findings, errors):
    root = ET.fromstring(text.encode("utf-8"))
    check(root.tag == "checkstyle", f"{name}: root is {root.tag}")
    got = []
    for f in root:
        check(f.tag == "file" and "name" in f.attrib, f"{name}: bad <{f.tag}>")
        for e in f:
            check(e.tag == "error", f"{name}: <{e.tag}> in <file>")
            check(e.get("severity") == "error" and e.get("line", "").isdigit(),
                  f"{name}: error attributes {e.attrib}")
            got.append((e.get("source"), e.get("message")))
    want = [(a, xml_text(m)) for a, m in findings] + [(a, xml_text(t)) for _, a, t in errors]
    check(sorted(got) == sorted(want), f"{name}: Checkstyle errors {got} != {want}")


def validate_junit(name, text, findings, errors):
    root = ET.fromstring(text.encode("utf-8"))
    check(root.tag == "testsuites", f"{name}: root is {root.tag}")
    failures_seen, errors_seen, tests = [], [], 0
    for suite in root:
        check(suite.tag == "testsuite", f"{name}: <{suite.tag}> in <testsuites>")
        cases = list(suite)
        check(int(suite.get("tests")) == len(cases), f"{name}: tests count of {suite.get('name')}")
        tests += len(cases)
        for case in cases:
            check(case.tag == "testcase" and case.get("name"), f"{name}: bad test case")
            for outcome in case:
                kind = {"failure": failures_seen, "error": errors_seen}.get(outcome.tag)
                if check(kind is not None, f"{name}: <{outcome.tag}> in a test case"):
                    kind.append((outcome.get("type"), outcome.get("message")))
                    check(outcome.text.endswith(": " + outcome.get("message")),
                          f"{name}: text of {outcome.tag} does not end in its message")
        check(int(suite.get("failures")) == sum(1 for c in cases for o in c if o.tag == "failure"),
              f"{name}: failures count")
    check(int(root.get("tests")) == tests, f"{name}: total tests")
    check(sorted(failures_seen) == sorted((a, xml_text(m)) for a, m in findings),
          f"{name}: JUnit failures differ from the findings")
    check(sorted(errors_seen) == sorted((a, xml_text(t)) for _, a, t in errors),
          f"{name}: JUnit errors differ from the action errors")


def validate_gitlab(name, text, findings, errors):
    issues = json.loads(text)
    check(isinstance(issues, list) and len(issues) == len(findings) + len(errors),
          f"{name}: {len(issues)} issues")
    for i in issues:
        check(set(i) >= {"description", "check_name", "fingerprint", "severity", "location"},
              f"{name}: issue keys {sorted(i)}")
        check(i["severity"] in ("info", "minor", "major", "critical", "blocker"), f"{name}: severity")
        check(isinstance(i["location"]["path"], str) and i["location"]["path"],
              f"{name}: location.path")
        check(isinstance(i["location"]["lines"]["begin"], int) and i["location"]["lines"]["begin"] >= 1,
              f"{name}: location.lines.begin")
    prints = [i["fingerprint"] for i in issues]
    check(len(set(prints)) == len(prints), f"{name}: fingerprints repeat")
    check([(i["check_name"], i["description"]) for i in issues[:len(findings)]] == findings,
          f"{name}: GitLab issues differ from the findings")


def validate_github(name, text, findings, errors):
    lines = text.split("\n")
    check(lines[-1] == "", f"{name}: no final newline")
    got = []
    for line in lines[:-1]:
        m = re.fullmatch(r"::error( (?:[a-z]+=[^,:]*)(?:,[a-z]+=[^,:]*)*)?::(.*)", line)
        if not check(m, f"{name}: not a workflow command: {line!r}"):
            continue
        props = dict(p.split("=", 1) for p in m.group(1)[1:].split(",")) if m.group(1) else {}
        data = m.group(2)
        check("\r" not in data, f"{name}: raw CR")
        msg = data.replace("%0D", "\r").replace("%0A", "\n").replace("%25", "%")
        got.append((props.get("title"), msg))
    want = findings + [(a, f"{p}: {t}") for p, a, t in errors]
    check(got == want, f"{name}: GitHub commands {got} != {want}")


with open(SCHEMA, encoding="utf-8") as f:
    SARIF_SCHEMA = json.load(f)


def main():
    with tempfile.TemporaryDirectory() as scratch:
        for rel, text in SCRATCH_FILES.items():
            os.makedirs(os.path.dirname(os.path.join(scratch, rel)), exist_ok=True)
            with open(os.path.join(scratch, rel), "w", encoding="utf-8") as f:
                f.write(text)
        shop = os.path.join(SOURCE, "examples/shop")
        gormshop = os.path.join(SOURCE, "examples/gormshop")
        gorm_doc = real_document(gormshop, ["./..."])
        check('"category"' in gorm_doc, "examples/gormshop: no finding names its check")
        documents = [
            ("scratch module", real_document(scratch, ["./..."]), scratch),
            ("examples/shop", real_document(shop, ["./..."]), shop),
            ("examples/gormshop, GORM's rules", gorm_doc, gormshop),
            ("hand-made", hand_made_document(), "/root"),
            ("empty", "{}\n", "/"),
        ]
        passed = failed = 0
        for name, doc, root in documents:
            findings, errors = expected(doc)
            if name == "scratch module":
                check(findings and errors, f"{name}: the run gave no findings or no errors: {doc}")
            for fmt, validate in (("sarif", validate_sarif), ("checkstyle", validate_checkstyle),
                                  ("junit", validate_junit), ("gitlab", validate_gitlab),
                                  ("github", validate_github)):
                before = len(failures)
                try:
                    args = (f"{name}, {fmt}", convert(doc, fmt, root), findings, errors)
                    if fmt == "sarif":
                        validate(*args, doc)
                    else:
                        validate(*args)
                except (ValueError, KeyError, TypeError, ET.ParseError) as e:
                    check(False, f"{name}, {fmt}: cannot be read: {e!r}")
                if len(failures) == before:
                    passed += 1
                else:
                    failed += 1
    for f in failures:
        print("FAIL:", f)
    print(f"{passed} passed, {failed} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
