package models

import "testing"

func TestUser(t *testing.T) { _ = User{} }
