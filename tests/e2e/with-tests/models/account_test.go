package models

import "testing"

func TestAccountZero(t *testing.T) {
	var a Account
	if a.Email != nil {
		t.Fatal("zero account has an email")
	}
}
