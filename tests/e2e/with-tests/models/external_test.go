package models_test

import (
	"testing"

	"example.com/withtests/models"
)

func TestAccountExternal(t *testing.T) {
	_ = models.Account{}
}
