// Package api holds the shop's request and configuration types. They are
// no database models, and GORM never sees them.
package api

// CreateUser is the body of a request that creates a user.
type CreateUser struct {
	Name    string  `json:"name"`
	Email   *string `json:"email"`
	Company string  `json:"company"`
}

// Config is the service's configuration.
type Config struct {
	DSN     string
	Port    int
	Origins []string
}
