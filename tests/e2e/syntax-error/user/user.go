// Package user imports the broken package, so it is skipped too.
package user

import "example.com/mixed/bad"

var _ bad.Broken
