# The report formats read back by the readers CI uses: the SARIF schema
# (Debian's python3-jsonschema), an XML parser, JSON. It runs the go
# command, so it is labelled slow. Debian's own python3 is named, where
# python3-jsonschema is installed, whatever python3 comes first on PATH.
find_program(MW_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(MW_SYSTEM_PYTHON3 AND TARGET modelwarden AND TARGET modelwarden-report)
  add_test(NAME report.validateReports
    COMMAND ${MW_SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/validateReports.py
            $<TARGET_FILE:modelwarden> $<TARGET_FILE:modelwarden-report> ${PROJECT_SOURCE_DIR})
  set_tests_properties(report.validateReports PROPERTIES LABELS "slow;e2e" TIMEOUT 120)
endif()
