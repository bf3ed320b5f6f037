package badimport

import (
	"fmt
)
