package models_test

import (
	"testing"

	"example.com/shop/models"
)

func TestShop(t *testing.T) { _ = models.User{} }
