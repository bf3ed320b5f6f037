# Sourced by runGolden.sh and vet/runGoVet.sh: the last step of a golden
# case, shared so that both kinds of case update and compare alike.
#
#   compareGolden <case directory> <output directory> <stdout golden name>
#
# The output directory holds the run's normalized stderr.n and stdout.n and
# its exit status in status. With MW_UPDATE_GOLDEN=1 these become the golden
# files want.stderr, <stdout golden name> and want.status; otherwise each is
# compared with its golden file, with a unified diff for each that differs.
# Returns 0 when all match (or were updated), 1 otherwise.
compareGolden() {
  local case_dir=$1 out_dir=$2 want_stdout=$3
  if [ "${MW_UPDATE_GOLDEN:-}" = 1 ]; then
    cp "$out_dir/stderr.n" "$case_dir/want.stderr"
    cp "$out_dir/stdout.n" "$case_dir/$want_stdout"
    cp "$out_dir/status" "$case_dir/want.status"
    echo "updated $case_dir"
    return 0
  fi

  local fail=0 pair got want
  for pair in "stderr.n:want.stderr" "stdout.n:$want_stdout" "status:want.status"; do
    got=$out_dir/${pair%%:*}
    want=$case_dir/${pair##*:}
    if [ ! -f "$want" ]; then
      echo "missing golden file $want (run with MW_UPDATE_GOLDEN=1)"
      fail=1
      continue
    fi
    if ! diff -u --label "want ${pair##*:}" --label "got" "$want" "$got"; then
      fail=1
    fi
  done
  return $fail
}
