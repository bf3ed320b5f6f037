package user

import "example.com/broken/bad"

type User struct {
	Orders []bad.Order
}
