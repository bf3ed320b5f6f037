package b

import _ "example.com/broken/cyc/a"
