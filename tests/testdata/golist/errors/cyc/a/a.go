package a

import _ "example.com/broken/cyc/b"
