#include "geometry/big_int.h"

#include <cmath>
#include <limits>
#include <utility>

CBigInt::CBigInt(i64 value) {
    if (value == 0) return;
    sign_ = value < 0 ? -1 : 1;
    // The magnitude as unsigned: −INT64_MIN does not fit in i64.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    while (magnitude) {
        limbs_.push_back(static_cast<uint32_t>(magnitude));
        magnitude >>= 32;
    }
}

CBigInt CBigInt::FromDouble(double d, int shift) {
    if (d == 0 || !std::isfinite(d)) return {};
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(d), &exponent);  // d = fraction × 2^exponent
    // The 53 significant bits as an integer m, d = m × 2^(exponent − 53).
    const auto m = static_cast<i64>(std::ldexp(fraction, 53));
    const int bits = exponent - 53 + shift;
    CBigInt result(d < 0 ? -m : m);
    if (bits >= 0) return result.Shifted(bits);
    // A negative total shift: the low bits of m are zero, since d × 2^shift is an integer.
    const int drop = -bits;
    return CBigInt(drop >= 63 ? 0 : (d < 0 ? -(m >> drop) : (m >> drop)));
}

double CBigInt::ToDouble() const {
    if (sign_ == 0) return 0;
    // The top 64 bits, with a sticky bit for anything below them, rounded once by the
    // conversion of the 64-bit integer (which rounds to nearest, ties to even, as long as the
    // sticky bit keeps a value that is not a tie from looking like one).
    const size_t n = limbs_.size();
    const int topBits = 32 - __builtin_clz(limbs_.back()) + 32 * static_cast<int>(n - 1);
    const int drop = topBits > 63 ? topBits - 63 : 0;  // keep 63 bits, a sign bit's room spare
    uint64_t top = 0;
    bool sticky = false;
    for (int bit = topBits - 1; bit >= 0; --bit) {
        const bool set = limbs_[static_cast<size_t>(bit / 32)] >> (bit % 32) & 1;
        if (bit >= drop)
            top = top << 1 | static_cast<uint64_t>(set);
        else if (set) {
            sticky = true;
            break;
        }
    }
    if (sticky) top |= 1;  // below the double's precision here: it only breaks ties
    const double magnitude = std::ldexp(static_cast<double>(top), drop);
    return sign_ < 0 ? -magnitude : magnitude;
}

i64 CBigInt::Clamped(i64 lo, i64 hi) const {
    if (Compare(*this, CBigInt(lo)) <= 0) return lo;
    if (Compare(*this, CBigInt(hi)) >= 0) return hi;
    uint64_t magnitude = 0;
    for (size_t k = limbs_.size(); k-- > 0;) magnitude = magnitude << 32 | limbs_[k];
    return sign_ < 0 ? -static_cast<i64>(magnitude) : static_cast<i64>(magnitude);
}

CBigInt CBigInt::operator-() const {
    CBigInt r = *this;
    r.sign_ = -r.sign_;
    return r;
}

int CBigInt::CompareMagnitude(const CLimbs& a, const CLimbs& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t k = a.size(); k-- > 0;)
        if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
    return 0;
}

CBigInt::CLimbs CBigInt::AddMagnitude(const CLimbs& a, const CLimbs& b) {
    const CLimbs& longer = a.size() >= b.size() ? a : b;
    const CLimbs& shorter = a.size() >= b.size() ? b : a;
    CLimbs sum(longer.size() + 1, 0);
    uint64_t carry = 0;
    for (size_t k = 0; k < longer.size(); ++k) {
        carry += static_cast<uint64_t>(longer[k]) + (k < shorter.size() ? shorter[k] : 0);
        sum[k] = static_cast<uint32_t>(carry);
        carry >>= 32;
    }
    sum[longer.size()] = static_cast<uint32_t>(carry);
    Trim(sum);
    return sum;
}

CBigInt::CLimbs CBigInt::SubtractMagnitude(const CLimbs& a, const CLimbs& b) {
    CLimbs difference(a.size(), 0);
    int64_t borrow = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        int64_t t = static_cast<int64_t>(a[k]) - (k < b.size() ? b[k] : 0) - borrow;
        borrow = t < 0;
        if (t < 0) t += int64_t(1) << 32;
        difference[k] = static_cast<uint32_t>(t);
    }
    Trim(difference);
    return difference;
}

void CBigInt::Trim(CLimbs& limbs) {
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
}

CBigInt CBigInt::Make(int sign, CLimbs limbs) {
    CBigInt r;
    Trim(limbs);
    r.sign_ = limbs.empty() ? 0 : sign;
    r.limbs_ = std::move(limbs);
    return r;
}

CBigInt operator+(const CBigInt& a, const CBigInt& b) {
    if (a.sign_ == 0) return b;
    if (b.sign_ == 0) return a;
    if (a.sign_ == b.sign_)
        return CBigInt::Make(a.sign_, CBigInt::AddMagnitude(a.limbs_, b.limbs_));
    const int order = CBigInt::CompareMagnitude(a.limbs_, b.limbs_);
    if (order == 0) return {};
    return order > 0 ? CBigInt::Make(a.sign_, CBigInt::SubtractMagnitude(a.limbs_, b.limbs_))
                     : CBigInt::Make(b.sign_, CBigInt::SubtractMagnitude(b.limbs_, a.limbs_));
}

CBigInt operator-(const CBigInt& a, const CBigInt& b) { return a + (-b); }

CBigInt operator*(const CBigInt& a, const CBigInt& b) {
    if (a.sign_ == 0 || b.sign_ == 0) return {};
    CBigInt::CLimbs product(a.limbs_.size() + b.limbs_.size(), 0);
    for (size_t i = 0; i < a.limbs_.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.limbs_.size(); ++j) {
            carry += static_cast<uint64_t>(a.limbs_[i]) * b.limbs_[j] + product[i + j];
            product[i + j] = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        product[i + b.limbs_.size()] = static_cast<uint32_t>(carry);
    }
    return CBigInt::Make(a.sign_ * b.sign_, std::move(product));
}

CBigInt CBigInt::Shifted(int bits) const {
    if (sign_ == 0 || bits <= 0) return *this;
    const size_t whole = static_cast<size_t>(bits / 32);
    const int part = bits % 32;
    CLimbs shifted(limbs_.size() + whole + 1, 0);
    for (size_t k = 0; k < limbs_.size(); ++k) {
        const uint64_t v = static_cast<uint64_t>(limbs_[k]) << part;
        shifted[k + whole] |= static_cast<uint32_t>(v);
        shifted[k + whole + 1] |= static_cast<uint32_t>(v >> 32);
    }
    return Make(sign_, std::move(shifted));
}

int Compare(const CBigInt& a, const CBigInt& b) {
    if (a.sign_ != b.sign_) return a.sign_ < b.sign_ ? -1 : 1;
    const int order = CBigInt::CompareMagnitude(a.limbs_, b.limbs_);
    return a.sign_ >= 0 ? order : -order;
}

i64 FloorDivClamped(const CBigInt& num, const CBigInt& den, i64 lo, i64 hi) {
    // With den > 0: q = ⌊num / den⌋ is the largest q with q × den ≤ num.
    const CBigInt n = den.Sign() < 0 ? -num : num;
    const CBigInt d = den.Sign() < 0 ? -den : den;
    if (CBigInt(lo) * d > n) return lo;
    if (CBigInt(hi) * d <= n) return hi;
    // lo × d ≤ n < hi × d: bisect, keeping that.
    // The width as unsigned: hi − lo may not fit in i64.
    while (static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) > 1) {
        const i64 mid =
            static_cast<i64>(static_cast<uint64_t>(lo) +
                             (static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo)) / 2);
        if (CBigInt(mid) * d <= n)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}
